// The players' page's earlier rounds in chromium against the real banko-server, fed with the
// caller's posts: tonight's rounds of the game, one round's numbers in the order called with their
// times and its claims, its CSV, a hall's own page, the keyboard and axe-core, and one plain line
// when the server cannot answer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import AxeBuilder from '@axe-core/playwright';

import { launchBrowser, listCards, openPage as openBrowserPage, screenshot, eventually, shownGame } from './browser.js';
import { startGameServer, callerFor } from './game-server.js';

const cardKey = 'history-test-key-0123456789';
const playing = 'Spillet er i gang (Vi spiller en række).';
let browser;
let server;
let cards;

before(async () => {
  cards = listCards(cardKey, 1, 1);
  server = await startGameServer({ extraEnv: { BANKO_CARD_KEY: cardKey } });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const openPage = (t, address) => openBrowserPage(t, browser, server.url + address);

// One round: "00", then each [number, the caller's time text].
async function playRound(caller, draws) {
  await caller.newGame();
  for (const [number, time] of draws) await caller.draw(number, playing, '', time);
}

// A new game under the same number, as the caller starts one: the records deleted, then "00".
async function nextRound(caller, draws) {
  await caller.deleteGame();
  await caller.deletePlayers();
  await playRound(caller, draws);
}

async function claim(prefix, gameNo, body) {
  const reply = await fetch(`${server.url}${prefix}/api/games/${gameNo}/claims`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  assert.equal(reply.status, 201);
}

// What the history shows: its line, the rounds' buttons, and the round opened.
function shownHistory(page) {
  return page.evaluate(() => {
    const part = (role) => document.querySelector(`[data-role="${role}"]`);
    const round = part('history-round');
    return {
      open: part('history-toggle').getAttribute('aria-expanded') === 'true' && !part('history-body').hidden,
      line: part('history-line').textContent,
      rounds: [...part('history-list').querySelectorAll('button')].map((b) => b.textContent),
      chosen: [...part('history-list').querySelectorAll('button[aria-current="true"]')].map((b) => b.dataset.round),
      title: round.hidden ? null : round.querySelector('h3').textContent,
      numbers: round.hidden ? [] : [...round.querySelectorAll('.round-numbers li')]
        .map((li) => [Number(li.querySelector('.ball').textContent), li.querySelector('.time').textContent]),
      claims: round.hidden ? [] : [...round.querySelectorAll('.round-claims li')].map((li) => li.textContent),
      csv: round.hidden ? null : round.querySelector('a.csv').getAttribute('href'),
    };
  });
}

const time = '\\d\\d:\\d\\d';

test("the earlier rounds show a round's numbers in the order called, with their times and its claims", async (t) => {
  const gameNo = '200001';
  const anna = cards.find((c) => c.serial === '0001-1');
  const caller = callerFor(server, gameNo);
  const firstRound = anna.rows[0].map((number, i) => [number, `20:00:0${i}`]);
  await playRound(caller, firstRound);
  await claim('', gameNo, { name: 'Anna', card: anna.serial, code: anna.code });
  await claim('', gameNo, { name: 'Bo' });
  await nextRound(caller, [[42, '20:10:00']]);

  const page = await openPage(t, `/?game=${gameNo}`);
  const asked = [];
  page.on('request', (request) => asked.push(new URL(request.url()).pathname));
  await eventually(async () => assert.equal((await shownGame(page)).last, '42'));
  assert.deepEqual(asked.filter((path) => /round/.test(path)), [], 'nothing of the history is fetched before it is opened');
  assert.equal((await shownHistory(page)).open, false);

  // Opened from the keyboard: tonight's rounds, newest first, the running one marked.
  await page.focus('[data-role="history-toggle"]');
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal((await shownHistory(page)).rounds.length, 2));
  const [second, first] = (await shownHistory(page)).rounds;
  assert.match(second, new RegExp(`^Runde 2 · kl\\. ${time} · 1 nummer · sidste 42 i gang$`));
  assert.match(first, new RegExp(`^Runde 1 · kl\\. ${time} · 5 numre · sidste ${firstRound.at(-1)[0]}$`));

  // The first round pressed: its numbers as called, with the caller's times, and its claims.
  await page.focus('[data-round="1"]');
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal((await shownHistory(page)).title, 'Runde 1'));
  const shown = await shownHistory(page);
  assert.deepEqual(shown.numbers, firstRound);
  assert.deepEqual(shown.chosen, ['1']);
  assert.equal(shown.claims.length, 2);
  assert.match(shown.claims[0], new RegExp(`^${time}:\\d\\d · Anna · 0001-1 · 1 række$`));
  assert.match(shown.claims[1], new RegExp(`^${time}:\\d\\d · Bo · Uden plade$`));
  assert.equal(shown.line, '');
  assert.match(await page.textContent('[data-role="history-round"] p.hint'), /sluttede med et nyt spil/,
               'the deletion and "00" the caller starts a new game with end the round by a new game');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Runde 1', 'the round\'s heading has the focus');

  // axe-core finds nothing wrong with the history open and a round shown.
  const { violations, passes } = await new AxeBuilder({ page }).analyze();
  assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`), []);
  for (const rule of ['button-name', 'color-contrast', 'heading-order', 'list']) {
    assert.ok(passes.some((pass) => pass.id === rule), `axe checked ${rule}`);
  }
  await page.evaluate(() => document.querySelector('[data-role="history"]').scrollIntoView());
  await screenshot(page, 'players-history-390x844');
  await screenshot(page, 'players-history-full-page-390x844', { fullPage: true });

  // The CSV link downloads the round.
  assert.equal(shown.csv, `/api/games/${gameNo}/rounds/1.csv`);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('a.csv')]);
  const lines = fs.readFileSync(await download.path(), 'utf8').split('\r\n');
  assert.equal(download.suggestedFilename(), `banko-${gameNo}-round-1.csv`);
  assert.equal(lines[0], 'seq,number,received_at,caller_time');
  assert.deepEqual(lines.slice(1, 6).map((line) => line.split(',')).map(([seq, number, , callerTime]) => [seq, Number(number), callerTime]),
                   firstRound.map(([number, callerTime], i) => [String(i + 1), number, callerTime]));

  // The second round, and closed again.
  await page.click('[data-round="2"]');
  await eventually(async () => assert.deepEqual((await shownHistory(page)).numbers, [[42, '20:10:00']]));
  assert.deepEqual((await shownHistory(page)).claims, []);
  assert.equal(await page.isVisible('text=Ingen råbte BANKO i runden.'), true);
  await page.click('[data-role="history-toggle"]');
  assert.equal((await shownHistory(page)).open, false);
});

test("a hall's page lists its own rounds of the game, in the page's language", async (t) => {
  const gameNo = '200002';
  const secret = server.hall('add', 'nord', '--name', 'Nord');
  const hallCaller = callerFor(server, gameNo, secret);
  // The server reads the halls again within a quarter second.
  await eventually(async () => assert.equal((await hallCaller.tryDraw(8, playing)).body, '1'));
  await nextRound(hallCaller, [[9, '21:00:00'], [10, '21:00:06']]);
  await playRound(callerFor(server, gameNo), [[77, '21:00:00']]);  // the same number in the server's own hall

  const page = await openBrowserPage(t, browser, `${server.url}/h/nord/?game=${gameNo}`, { locale: 'en-GB' });
  await eventually(async () => assert.equal((await shownGame(page)).last, '10'));
  await page.click('[data-role="history-toggle"]');
  await eventually(async () => assert.equal((await shownHistory(page)).rounds.length, 2));
  assert.match((await shownHistory(page)).rounds[0], new RegExp(`^Round 2 · ${time} · 2 numbers · last 10 running$`));
  await page.click('[data-round="2"]');
  await eventually(async () => assert.deepEqual((await shownHistory(page)).numbers, [[9, '21:00:00'], [10, '21:00:06']]));
  const shown = await shownHistory(page);
  assert.equal(shown.csv, `/h/nord/api/games/${gameNo}/rounds/2.csv`);
  assert.equal(await page.isVisible('text=Nobody called BANKO in this round.'), true);
});

test('the server down or a round no longer kept gives one plain line, and the history works again after', async (t) => {
  const gameNo = '200003';
  const caller = callerFor(server, gameNo);
  await playRound(caller, [[5, '22:00:00']]);
  await nextRound(caller, [[6, '22:05:00']]);
  const page = await openPage(t, `/?game=${gameNo}`);
  await eventually(async () => assert.equal((await shownGame(page)).last, '6'));
  const toggle = () => page.click('[data-role="history-toggle"]');

  // Down before the history was ever opened: not even its code comes.
  await server.stop();
  await toggle();
  await eventually(async () => assert.equal((await shownHistory(page)).line, 'Runderne kunne ikke hentes. Prøv igen.'));
  await server.restart();
  await toggle();
  await toggle();
  await eventually(async () => assert.equal((await shownHistory(page)).rounds.length, 2));
  assert.equal((await shownHistory(page)).line, '');

  // Down while a round is pressed, then back.
  await server.stop();
  await page.click('[data-round="1"]');
  await eventually(async () => assert.equal((await shownHistory(page)).line, 'Runden kunne ikke hentes. Prøv igen.'));
  assert.deepEqual((await shownHistory(page)).chosen, [], 'no round is left marked as shown');
  await server.restart();
  await page.click('[data-round="1"]');
  await eventually(async () => assert.deepEqual((await shownHistory(page)).numbers, [[5, '22:00:00']]));

  // A round the server no longer keeps (404): the round shown before goes, the line says why.
  await page.route(`**/api/games/${gameNo}/rounds/2`, (route) =>
    route.fulfill({ status: 404, contentType: 'application/json', body: '{"error":"no such round"}' }));
  await page.click('[data-round="2"]');
  await eventually(async () => assert.equal((await shownHistory(page)).line, 'Runde 2 findes ikke mere.'));
  assert.equal((await shownHistory(page)).title, null);
  await page.unroute(`**/api/games/${gameNo}/rounds/2`);
  await page.click('[data-round="2"]');
  await eventually(async () => assert.equal((await shownHistory(page)).title, 'Runde 2'));
});
