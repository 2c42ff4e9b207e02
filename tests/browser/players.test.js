// The players' page in chromium against the stand-in: following the game live, the player's cards,
// the BANKO claim, the languages and the contrast.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { env, bigScreen, launchBrowser, listCards, openPage as openBrowserPage, screenshot, eventually, shownGame } from './browser.js';
import { startStandIn } from './stand-in-server.js';

const cardKey = 'browser-test-key-0123456789';
let browser;
let stand;
let cards;

before(async () => {
  cards = listCards(cardKey, 1, 12);
  stand = await startStandIn({ siteDir: env.siteDir, cards, qrCommand: env.qrCommand });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await stand?.close();
});

const openPage = (t, address, options) => openBrowserPage(t, browser, stand.url + address, options);

const card = (serial) => cards.find((c) => c.serial === serial);
const playing = 'Spillet er i gang (Vi spiller en række).';

async function addCard(page, serial, code) {
  await page.fill('[name="serial"]', serial);
  await page.fill('[name="code"]', code);
  await page.click('.add-card button');
}

// What the page shows of each card: serial, marked numbers, complete rows, badge.
function shownCards(page) {
  return page.$$eval('.card', (elements) => elements.map((element) => ({
    serial: element.querySelector('h3').textContent,
    marked: [...element.querySelectorAll('.card-cell.called')].map((c) => Number(c.textContent)).sort((a, b) => a - b),
    completeRows: [...element.querySelectorAll('.card-row')].map((row) => row.classList.contains('complete')),
    badge: element.querySelector('.badge').hidden ? null : element.querySelector('.badge').textContent,
    numbers: [...element.querySelectorAll('.card-cell:not(.blank)')].length,
  })));
}

test('follows draws, a new game and a message as they happen', async (t) => {
  const gameNo = '100001';
  stand.setGame(gameNo, { status: 'Nyt spil klar til start', lastNumber: '00', called: [] });
  const page = await openPage(t, `/?game=${gameNo}`);
  await eventually(async () => assert.deepEqual(await shownGame(page), {
    last: '–', announced: '', latest: [], count: '0 af 90 numre', board: [], ringed: [],
    status: 'Nyt spil klar til start', message: null, banner: null,
  }));
  assert.equal(await page.title(), 'Banko · Spil 100001');

  const draws = [17, 4, 90, 33, 61, 8];
  for (let i = 0; i < draws.length; ++i) {
    stand.setGame(gameNo, { status: playing, lastNumber: String(draws[i]), called: draws.slice(0, i + 1) });
    await eventually(async () => {
      const shown = await shownGame(page);
      assert.equal(shown.last, String(draws[i]));
      assert.equal(shown.announced, `Nummer ${draws[i]}`);
    });
  }
  const shown = await shownGame(page);
  assert.deepEqual(shown.latest, [8, 61, 33, 90, 4]);
  assert.deepEqual(shown.board, [4, 8, 17, 33, 61, 90]);
  assert.deepEqual(shown.ringed, [8]);
  assert.equal(shown.count, '6 af 90 numre');
  assert.equal(shown.status, playing);
  assert.equal(await page.textContent('[data-role="called-list"]'), 'Råbt op i rækkefølge: 17, 4, 90, 33, 61, 8');

  stand.setGame(gameNo, { status: playing, lastNumber: '8', called: draws, message: 'Kaffen er klar i baren' });
  await eventually(async () => assert.equal((await shownGame(page)).message, 'Kaffen er klar i baren'));
  assert.equal((await shownGame(page)).announced, 'Nummer 8', 'the same number is not announced again');

  stand.setGame(gameNo, { status: 'Nyt spil klar til start', lastNumber: '00', called: [] });
  await eventually(async () => assert.deepEqual(await shownGame(page), {
    last: '–', announced: '', latest: [], count: '0 af 90 numre', board: [], ringed: [],
    status: 'Nyt spil klar til start', message: null, banner: null,
  }));
});

test('shows the lost connection while the stream is down and catches up after', async (t) => {
  const gameNo = '100002';
  stand.setGame(gameNo, { status: playing, lastNumber: '5', called: [5] });
  const page = await openPage(t, `/?game=${gameNo}`);
  await eventually(async () => assert.equal((await shownGame(page)).last, '5'));

  stand.cutStreams();
  await eventually(async () => assert.equal((await shownGame(page)).banner, 'Forbindelsen er tabt. Prøver igen …'));
  assert.equal(await page.getAttribute('body', 'data-connection'), 'lost');
  stand.setGame(gameNo, { status: playing, lastNumber: '6', called: [5, 6] });
  await screenshot(page, 'players-connection-lost-390x844');

  stand.restoreStreams();
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.banner, null);
    assert.equal(shown.last, '6');
    assert.deepEqual(shown.board, [5, 6]);
  });
});

test('waits for a game that has not started, and for a new one after a deletion', async (t) => {
  const gameNo = '100003';
  const page = await openPage(t, `/?game=${gameNo}`);
  await eventually(async () => assert.equal((await shownGame(page)).banner,
                                            'Spil 100003 er ikke startet endnu. Siden venter på det.'));

  stand.setGame(gameNo, { status: playing, lastNumber: '12', called: [12] });
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.banner, null);
    assert.equal(shown.last, '12');
  }, 30000);

  stand.deleteGame(gameNo);
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.banner, 'Spillet er slut. Siden venter på et nyt spil.');
    assert.equal(shown.last, '–');
    assert.deepEqual(shown.board, []);
  });

  // Reconnecting to the deleted game (the stream answers 404, and so does the game) keeps it "over".
  stand.cutStreams();
  const asked = stand.requests.length;
  stand.restoreStreams();
  await eventually(async () => {
    assert.ok(stand.requests.slice(asked).includes(`GET /api/games/${gameNo}`));
    assert.notEqual((await shownGame(page)).banner, 'Forbindelsen er tabt. Prøver igen …');
  });
  assert.equal((await shownGame(page)).banner, 'Spillet er slut. Siden venter på et nyt spil.');

  stand.setGame(gameNo, { status: 'Nyt spil klar til start', lastNumber: '00', called: [] });
  await eventually(async () => assert.equal((await shownGame(page)).banner, null), 30000);
});

test('takes the game number from the entry form', async (t) => {
  const page = await openPage(t, '/');
  assert.equal(await page.isVisible('[data-role="game"]'), false);
  await page.fill('#game-number', '12a45');
  await page.click('.entry button');
  assert.equal(await page.textContent('[data-role="entry-error"]'), 'Spilnummeret er 6 cifre.');
  await page.fill('#game-number', '100004');
  await Promise.all([page.waitForURL(/\/\?game=100004$/), page.click('.entry button')]);
  await eventually(async () => assert.match((await shownGame(page)).banner, /Spil 100004 er ikke startet endnu/));
});

test('cards are added by serial and code, marked live, kept, and removed', async (t) => {
  const gameNo = '100005';
  const third = card('0012-3');
  const fifth = card('0012-5');
  stand.setGame(gameNo, { status: playing, lastNumber: '00', called: [] });
  const page = await openPage(t, `/?game=${gameNo}`);
  const error = () => page.textContent('[data-role="add-error"]');
  assert.equal(await page.isVisible('[data-role="no-cards"]'), true);

  // Refused before asking the server: no serial, a look-alike in the code.
  const asked = stand.cardLookups.length;
  await addCard(page, 'abc', third.code);
  assert.equal(await error(), 'Pladenummeret står øverst på pladen, fx 0012-3.');
  await addCard(page, '0012-3', 'O0I1');
  assert.equal(await error(), 'Koden er 4 tegn fra rammen på pladen.');
  assert.equal(stand.cardLookups.length, asked);

  // A wrong code is refused by the server, with the same words as an unknown serial.
  const wrongCode = third.code === 'XXXX' ? 'YYYY' : 'XXXX';
  await addCard(page, '12-3', wrongCode);
  await eventually(async () => assert.equal(await error(), 'Pladen blev ikke fundet. Tjek nummer og kode.'));
  await addCard(page, '9999-1', third.code);
  await eventually(async () => assert.equal(await error(), 'Pladen blev ikke fundet. Tjek nummer og kode.'));
  assert.deepEqual(await shownCards(page), []);

  // Typed loosely: a short serial, a code in small letters.
  await addCard(page, '12-3', third.code.toLowerCase());
  await addCard(page, '00125', fifth.code);
  await eventually(async () => assert.deepEqual((await shownCards(page)).map((c) => c.serial), ['0012-3', '0012-5']));
  assert.equal(await page.isVisible('[data-role="no-cards"]'), false);
  assert.deepEqual((await shownCards(page)).map((c) => c.numbers), [15, 15]);
  await addCard(page, '0012-3', third.code);
  assert.equal(await error(), 'Den plade er allerede tilføjet.');

  const sorted = (numbers) => [...numbers].sort((a, b) => a - b);
  const steps = [
    { called: [...third.rows[0], fifth.rows[1][0], fifth.rows[1][1]], rows: [true, false, false], badge: '1 række' },
    { called: [...third.rows[0], ...third.rows[2], fifth.rows[1][0], fifth.rows[1][1]], rows: [true, false, true], badge: '2 rækker' },
    { called: [...third.rows[0], ...third.rows[2], ...third.rows[1]], rows: [true, true, true], badge: 'Fuld plade!' },
  ];
  for (const step of steps) {
    stand.setGame(gameNo, { status: playing, lastNumber: String(step.called.at(-1)), called: step.called });
    await eventually(async () => {
      const [shownThird, shownFifth] = await shownCards(page);
      assert.deepEqual(shownThird.marked, sorted(third.rows.flat().filter((n) => step.called.includes(n))));
      assert.deepEqual(shownThird.completeRows, step.rows);
      assert.equal(shownThird.badge, step.badge);
      assert.deepEqual(shownFifth.marked, sorted(fifth.rows.flat().filter((n) => step.called.includes(n))));
      assert.equal(shownFifth.badge, null);
    });
    if (step.badge === '2 rækker') {
      stand.setGame(gameNo, { status: playing, lastNumber: String(step.called.at(-1)), called: step.called,
                              message: 'Husk kaffen i pausen' });
      await eventually(async () => assert.equal((await shownGame(page)).message, 'Husk kaffen i pausen'));
      await page.evaluate(() => { document.activeElement?.blur(); window.scrollTo(0, 0); });
      await screenshot(page, 'players-390x844');
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth), 0,
                   'no sideways scrolling on the phone');
      await page.screenshot({ path: `${env.artifactDir}/players-full-page-390x844.png`, fullPage: true });
    }
  }
  assert.equal(await page.getAttribute('.card[data-serial="0012-3"]', 'data-rows'), '3');

  // Kept in the browser: a reload shows them again, marked.
  await page.reload();
  await eventually(async () => {
    const shown = await shownCards(page);
    assert.deepEqual(shown.map((c) => c.serial), ['0012-3', '0012-5']);
    assert.equal(shown[0].badge, 'Fuld plade!');
  });
  await page.click('.card[data-serial="0012-5"] .remove');
  await page.reload();
  await eventually(async () => assert.deepEqual((await shownCards(page)).map((c) => c.serial), ['0012-3']));

  // The server's refusals in plain words.
  for (const [status, words] of [[501, 'Denne hal tjekker ikke plader på telefonen.'],
                                 [429, 'For mange forsøg. Vent et minut, og prøv igen.']]) {
    stand.cardStatus = status;
    await addCard(page, '0012-1', card('0012-1').code);
    await eventually(async () => assert.equal(await error(), words));
  }
  stand.cardStatus = null;
});

test('BANKO sends the name and the chosen card and shows the verdict', async (t) => {
  const gameNo = '100006';
  const first = card('0012-1');
  stand.setGame(gameNo, { status: playing, lastNumber: String(first.rows[0][4]), called: first.rows[0] });
  const page = await openPage(t, `/?game=${gameNo}`);
  await addCard(page, first.serial, first.code);
  await eventually(async () => assert.equal((await shownCards(page))[0]?.badge, '1 række'));

  const claimError = () => page.textContent('[data-role="claim-error"]');
  const claimsBefore = stand.claims.length;
  await page.click('[data-role="banko-button"]');
  assert.equal(await page.isVisible('dialog[open]'), true);
  const choices = await page.$$eval('[name="card"]', (inputs) => inputs.map((i) => [i.parentElement.textContent, i.checked]));
  assert.deepEqual(choices, [['0012-1 · 1 række', true], ['Uden plade', false]]);
  await page.click('[data-role="send"]');
  assert.equal(await claimError(), 'Skriv dit navn: højst 40 tegn og ingen & = % +.');
  await page.fill('[name="name"]', 'Anna & Bo');
  await page.click('[data-role="send"]');
  assert.equal(await claimError(), 'Skriv dit navn: højst 40 tegn og ingen & = % +.');
  assert.equal(stand.claims.length, claimsBefore, 'nothing was sent');

  stand.claimAnswer = { status: 201, body: { gameNo, name: 'Anna', verdict: { card: '0012-1', rows: 1, text: '0012-1 · 1 række' } } };
  await page.fill('[name="name"]', '  Anna ');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await page.textContent('[data-role="verdict"]'), '0012-1 · 1 række'));
  assert.equal(await page.textContent('[data-role="claim-sent"]'), 'Dit BANKO er sendt til opråberen.');
  assert.deepEqual(stand.claims.at(-1), {
    gameNo, contentType: 'application/json', body: { name: 'Anna', card: '0012-1', code: first.code },
  });
  await screenshot(page, 'players-claim-390x844');
  await page.click('[data-role="claim-result"] button');
  assert.equal(await page.isVisible('dialog[open]'), false);

  // The name is remembered; without a card only the name goes.
  stand.claimAnswer = { status: 201, body: { gameNo, name: 'Anna', verdict: null } };
  await page.click('[data-role="banko-button"]');
  assert.equal(await page.inputValue('[name="name"]'), 'Anna');
  await page.check('[name="card"][value=""]');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await page.isVisible('[data-role="claim-result"]'), true));
  assert.equal(await page.isVisible('[data-role="verdict"]'), false);
  assert.deepEqual(stand.claims.at(-1).body, { name: 'Anna' });
  await page.click('[data-role="claim-result"] button');

  // A wrong code still reaches the caller; its verdict says so.
  stand.claimAnswer = { status: 201, body: { verdict: { card: '0012-1', rows: null, text: '0012-1 · forkert kode, tjek pladen' } } };
  await page.click('[data-role="banko-button"]');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await page.textContent('[data-role="verdict"]'), '0012-1 · forkert kode, tjek pladen'));
  assert.equal(await page.getAttribute('[data-role="verdict"]', 'data-rows'), 'wrong-code');
  await page.click('[data-role="claim-result"] button');

  for (const [status, words] of [
    [429, 'Du har råbt BANKO mange gange på kort tid. Vent et minut, og prøv igen.'],
    [404, 'Spillet findes ikke mere. Tjek spilnummeret.'],
    [503, 'BANKO blev ikke sendt. Prøv igen.'],
  ]) {
    stand.claimAnswer = { status, body: { error: 'steered by the test' } };
    await page.click('[data-role="banko-button"]');
    await page.click('[data-role="send"]');
    await eventually(async () => assert.equal(await claimError(), words));
    assert.equal(await page.isVisible('[data-role="claim-result"]'), false);
    await page.click('[data-role="cancel"]');
  }
});

test('speaks Danish, Norwegian or English after the browser\'s languages', async (t) => {
  const gameNo = '100007';
  stand.setGame(gameNo, { status: playing, lastNumber: '7', called: [7] });
  const cases = [
    { locale: 'nb-NO', lang: 'nb', heading: 'Mine plater', count: '1 av 90 tall', announced: 'Tall 7' },
    { locale: 'nn-NO', lang: 'nb', heading: 'Mine plater', count: '1 av 90 tall', announced: 'Tall 7' },
    { locale: 'en-GB', lang: 'en', heading: 'My cards', count: '1 of 90 numbers', announced: 'Number 7' },
    { locale: 'da-DK', lang: 'da', heading: 'Mine plader', count: '1 af 90 numre', announced: 'Nummer 7' },
    { locale: 'sv-SE', lang: 'da', heading: 'Mine plader', count: '1 af 90 numre', announced: 'Nummer 7' },
  ];
  for (const c of cases) {
    const page = await openPage(t, `/?game=${gameNo}`, { locale: c.locale });
    await eventually(async () => assert.equal((await shownGame(page)).last, '7'));
    const shown = await shownGame(page);
    assert.deepEqual([await page.getAttribute('html', 'lang'), await page.textContent('#my-cards-title'), shown.count, shown.announced],
                     [c.lang, c.heading, c.count, c.announced], c.locale);
  }
});

// WCAG contrast of every kind of text on the page against what is behind it.
test('text stands out from its background and the new number is announced', async (t) => {
  const gameNo = '100008';
  const first = card('0012-1');
  const called = [...first.rows[0], first.rows[1][0]];
  stand.setGame(gameNo, { status: playing, lastNumber: String(called.at(-1)), called, message: 'Pause om lidt' });
  const page = await openPage(t, `/?game=${gameNo}`);
  await addCard(page, first.serial, first.code);
  await eventually(async () => assert.equal((await shownCards(page))[0]?.badge, '1 række'));
  await page.evaluate(() => { document.querySelector('[data-role="connection"]').hidden = false; });
  assert.equal(await page.getAttribute('[data-role="announce"]', 'aria-live'), 'assertive');

  const ratios = await page.evaluate(() => {
    const rgb = (text) => (text.match(/[\d.]+/g) || []).map(Number);
    const luminance = ([r, g, b]) => {
      const channel = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
      return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    };
    const background = (element) => {
      for (let e = element; e; e = e.parentElement) {
        const colour = rgb(getComputedStyle(e).backgroundColor);
        if (colour.length === 3 || colour[3] > 0) return colour;
      }
      return [255, 255, 255];
    };
    const selectors = ['.topbar h1', '.status', '.message', '.count', '.label', '.hint', '.board .cell:not(.called)',
                       '.board .cell.called', '.connection', '.banko-button', '.card-cell:not(.called)',
                       '.card-row:not(.complete) .card-cell.called', '.card-row.complete .card-cell.called', '.card .badge',
                       '.add-card .field span', '.add-card button', '#my-cards-title'];
    return Object.fromEntries(selectors.map((selector) => {
      const element = document.querySelector(selector);
      if (!element) return [selector, 0];
      const [a, b] = [luminance(rgb(getComputedStyle(element).color)), luminance(background(element))];
      return [selector, (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)];
    }));
  });
  for (const [selector, ratio] of Object.entries(ratios)) assert.ok(ratio >= 4.5, `${selector}: contrast ${ratio.toFixed(2)}`);
});

test('fits a big screen too', async (t) => {
  const gameNo = '100009';
  stand.setGame(gameNo, { status: playing, lastNumber: '42', called: [3, 17, 42], message: '' });
  const page = await openPage(t, `/?game=${gameNo}`, { viewport: bigScreen });
  await eventually(async () => assert.equal((await shownGame(page)).last, '42'));
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.equal(overflow, 0, 'no sideways scrolling');
  await screenshot(page, 'players-1920x1080');
});
