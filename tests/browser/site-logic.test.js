// The pages' own rules without a browser: reading typed serials, codes, names and game numbers,
// counting rows, keeping cards when the browser refuses storage, and reading tonight's rounds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const site = (file) => pathToFileURL(path.join(process.env.BANKO_SITE_DIR, 'assets', file)).href;
const { normalizeSerial, normalizeCode, completeRows, CardStore } = await import(site('cards.js'));
const { claimName } = await import(site('claim.js'));
const { isGameNumber, gameNumberFromAddress, hallPrefix } = await import(site('game-number.js'));
const { cardInAddress, addressWithoutCard } = await import(site('card-from-address.js'));
const { fetchTonightsRounds, fetchRound } = await import(site('rounds.js'));

test('serials are read as players type them', () => {
  const cases = [
    ['0012-3', '0012-3'], ['12-3', '0012-3'], [' 12 - 3 ', '0012-3'], ['00123', '0012-3'], ['123', '0012-3'],
    ['9999-6', '9999-6'], ['1-1', '0001-1'],
    ['0000-1', null], ['0012-0', null], ['0012-7', null], ['10000-1', null], ['12-34', null], ['abc', null],
    ['', null], ['-3', null], ['0012_3', null],
  ];
  for (const [typed, serial] of cases) assert.equal(normalizeSerial(typed), serial, JSON.stringify(typed));
});

test('codes are four characters of the printed alphabet, in any case', () => {
  const cases = [
    ['K7QX', null],  // Q is not in the alphabet
    ['k7mx', 'K7MX'], [' 34 69 ', '3469'], ['ACEF', 'ACEF'],
    ['ACE', null], ['ACEFH', null], ['O0I1', null], ['S5Z2', null], ['B8GU', null], ['', null],
  ];
  for (const [typed, code] of cases) assert.equal(normalizeCode(typed), code, JSON.stringify(typed));
});

test('a claim name is 1 to 40 characters without the caller\'s separators', () => {
  const cases = [
    ['Anna', 'Anna'], ['  Anna  ', 'Anna'], ['Åse Østergård', 'Åse Østergård'], ['x'.repeat(40), 'x'.repeat(40)],
    ['æ'.repeat(40), 'æ'.repeat(40)], ['x'.repeat(41), null], ['', null], ['   ', null],
    ['Anna & Bo', null], ['a=b', null], ['50%', null], ['1+1', null], ['tab\there', null],
    // The middle dot and its look-alikes part the name from the server's verdict.
    ['Anna · 0001-1 · fuld plade', null], ['Anna \u2022 x', null], ['Anna \u30fb x', null], ['Anna \uff65 x', null],
  ];
  for (const [typed, name] of cases) assert.equal(claimName(typed), name, JSON.stringify(typed));
});

test('the game number is six digits in the address', () => {
  assert.equal(gameNumberFromAddress('?game=123456'), '123456');
  assert.equal(gameNumberFromAddress('?x=1&game=000001'), '000001');
  for (const search of ['', '?game=12345', '?game=1234567', '?game=12345a', '?game=', '?gameNo=123456']) {
    assert.equal(gameNumberFromAddress(search), null, search);
  }
  assert.equal(isGameNumber('123456'), true);
  assert.equal(isGameNumber(' 123456'), false);
});

test("a hall's page sends its requests below its own address", () => {
  const cases = [
    ['/', ''], ['/tv.html', ''], ['/h/kuglesalen/', '/h/kuglesalen'], ['/h/hal-b/tv.html', '/h/hal-b'],
    ['/h/kuglesalen', ''], ['/h/K/', ''], ['/h/a/', ''], ['/x/h/kuglesalen/', ''],
  ];
  for (const [pathname, prefix] of cases) assert.equal(hallPrefix(pathname), prefix, pathname);
});

test('a card in the address is read as typed, and taken out leaving the rest', () => {
  assert.equal(cardInAddress(''), null);
  assert.equal(cardInAddress('?game=123456'), null);
  assert.deepEqual(cardInAddress('?card=0012-3&code=K7MX'), { serial: '0012-3', code: 'K7MX' });
  assert.deepEqual(cardInAddress('?game=123456&card=12-3&code=k7mx'), { serial: '0012-3', code: 'K7MX' });
  for (const search of ['?card=0012-3', '?code=K7MX', '?card=0012-7&code=K7MX', '?card=0012-3&code=K7QX',
                        '?card=&code=']) {
    assert.deepEqual(cardInAddress(search), { invalid: true }, search);
  }
  assert.equal(addressWithoutCard('http://hall/?card=0012-3&code=K7MX'), '/');
  assert.equal(addressWithoutCard('http://hall/?game=123456&card=0012-3&code=K7MX#x'), '/?game=123456#x');
  assert.equal(addressWithoutCard('http://hall/tv?card=1&game=123456'), '/tv?game=123456');
});

test('complete rows are counted against the called numbers', () => {
  const rows = [[1, 12, 25, 60, 80], [5, 18, 33, 47, 90], [9, 29, 39, 59, 79]];
  assert.equal(completeRows(rows, new Set()), 0);
  assert.equal(completeRows(rows, new Set([1, 12, 25, 60])), 0);
  assert.equal(completeRows(rows, new Set([5, 18, 33, 47, 90, 1])), 1);
  assert.equal(completeRows(rows, new Set([...rows[0], ...rows[2]])), 2);
  assert.equal(completeRows(rows, new Set(rows.flat())), 3);
});

test('cards are kept in serial order, damaged entries are dropped, and a refusing storage is survived', () => {
  const card = (serial) => ({ serial, code: 'ACEF', rows: [[1, 12, 25, 60, 80], [5, 18, 33, 47, 90], [9, 29, 39, 59, 79]] });
  const memory = new Map();
  const storage = { getItem: (k) => memory.get(k) ?? null, setItem: (k, v) => memory.set(k, v) };
  const store = new CardStore(storage);
  store.add(card('0012-5'));
  store.add(card('0003-1'));
  store.add(card('0012-5'));
  assert.deepEqual(new CardStore(storage).cards.map((c) => c.serial), ['0003-1', '0012-5']);
  store.remove('0003-1');
  assert.deepEqual(new CardStore(storage).cards.map((c) => c.serial), ['0012-5']);

  memory.set('banko.cards.v1', JSON.stringify([card('0001-1'), { serial: '0001-2' }, { ...card('bad'), serial: 'bad' },
                                                 { ...card('0001-3'), rows: [[1, 2, 3]] }, null]));
  assert.deepEqual(new CardStore(storage).cards.map((c) => c.serial), ['0001-1']);
  memory.set('banko.cards.v1', '{not json');
  assert.deepEqual(new CardStore(storage).cards, []);

  const refusing = { getItem: () => { throw new Error('denied'); }, setItem: () => { throw new Error('denied'); } };
  const inMemory = new CardStore(refusing);
  assert.equal(inMemory.persistent, false);
  inMemory.add(card('0002-2'));
  assert.deepEqual(inMemory.cards.map((c) => c.serial), ['0002-2']);
});

// A fetch that answers each address from `replies` (a status and a body, or 'down' for no answer)
// and keeps the addresses asked.
function fakeFetch(replies) {
  const asked = [];
  const fetch = async (address) => {
    asked.push(address);
    const reply = replies[address];
    if (!reply || reply === 'down') throw new TypeError('Failed to fetch');
    return { status: reply[0], json: async () => (typeof reply[1] === 'string' ? JSON.parse(reply[1]) : reply[1]) };
  };
  return { fetch, asked };
}

test("tonight's rounds are read page by page until a round started before tonight", async () => {
  const now = Date.parse('2026-12-13T22:00:00.000Z');
  const started = (hoursAgo) => new Date(now - hoursAgo * 3600 * 1000).toISOString();
  const round = (n, hoursAgo) => ({ round: n, started_at: started(hoursAgo), ended_at: null, end: 'running', count: 3, last_number: 7 });
  const list = '/h/nord/api/games/123456/rounds';
  const cases = [
    { what: 'one page', replies: { [list]: [200, { rounds: [round(2, 1), round(1, 2)], before: null }] },
      rounds: [2, 1], asked: [list] },
    { what: 'the next page while every round is tonight',
      replies: { [list]: [200, { rounds: [round(22, 1), round(21, 2)], before: 21 }],
                 [`${list}?before=21`]: [200, { rounds: [round(20, 3)], before: null }] },
      rounds: [22, 21, 20], asked: [list, `${list}?before=21`] },
    { what: 'no further page past a round of yesterday',
      replies: { [list]: [200, { rounds: [round(9, 1), round(8, 13), round(7, 11)], before: 7 }] },
      rounds: [9], asked: [list] },
    { what: 'an unknown game', replies: { [list]: [200, { game: '123456', rounds: [], before: null }] }, rounds: [], asked: [list] },
    { what: 'the server down', replies: { [list]: 'down' }, error: 'failed', asked: [list] },
    { what: 'an error status', replies: { [list]: [500, { error: 'x' }] }, error: 'failed', asked: [list] },
    { what: 'not the list', replies: { [list]: [200, '<html>'] }, error: 'failed', asked: [list] },
    { what: 'a later page failing',
      replies: { [list]: [200, { rounds: [round(22, 1)], before: 21 }], [`${list}?before=21`]: 'down' },
      error: 'failed', asked: [list, `${list}?before=21`] },
  ];
  for (const c of cases) {
    const { fetch, asked } = fakeFetch(c.replies);
    const answer = await fetchTonightsRounds('123456', { now, prefix: '/h/nord', fetch });
    assert.deepEqual(answer.error ? answer : answer.rounds.map((r) => r.round), c.error ? { error: c.error } : c.rounds, c.what);
    assert.deepEqual(asked, c.asked, c.what);
  }
});

test('one round is read whole, and a round no longer kept is told from a failure', async () => {
  const address = '/api/games/123456/rounds/3';
  const whole = { game: '123456', round: 3, numbers: [{ seq: 1, number: 17 }], statuses: [], claims: [] };
  const cases = [
    [[200, whole], { round: whole }],
    [[404, { error: 'no such round' }], { error: 'notFound' }],
    [[400, { error: 'bad round' }], { error: 'failed' }],
    [[200, { game: '123456' }], { error: 'failed' }],
    ['down', { error: 'failed' }],
  ];
  for (const [reply, answer] of cases) {
    const { fetch } = fakeFetch({ [address]: reply });
    assert.deepEqual(await fetchRound('123456', 3, { prefix: '', fetch }), answer, JSON.stringify(reply));
  }
});
