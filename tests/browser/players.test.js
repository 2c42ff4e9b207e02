// The players' page in chromium against the real banko-server, fed with the caller's posts:
// following the game live, the player's cards, the BANKO claim with its verdict, the languages
// and the contrast.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { addCard, bigScreen, launchBrowser, listCards, openPage as openBrowserPage, screenshot, eventually, shownGame } from './browser.js';
import { startGameServer, callerFor } from './game-server.js';

const cardKey = 'browser-test-key-0123456789';
let browser;
let server;
let cards;

before(async () => {
  cards = listCards(cardKey, 1, 12);
  server = await startGameServer({ extraEnv: { BANKO_CARD_KEY: cardKey } });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const openPage = (t, address, options) => openBrowserPage(t, browser, server.url + address, options);

const card = (serial) => cards.find((c) => c.serial === serial);
const playing = 'Spillet er i gang (Vi spiller en række).';

// A game already under way with these numbers called.
async function gameWith(gameNo, called, message = '') {
  const caller = callerFor(server, gameNo);
  await caller.newGame();
  for (const number of called) await caller.draw(number, playing, message);
  return caller;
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

const newGameShown = {
  last: '–', announced: '', latest: [], count: '0 af 90 numre', board: [], ringed: [],
  status: 'Nyt spil klar til start', message: null, banner: null,
};

test('follows draws, a message and a new game as the caller posts them', async (t) => {
  const gameNo = '100001';
  const caller = callerFor(server, gameNo);
  await caller.newGame();
  const page = await openPage(t, `/?game=${gameNo}`);
  await eventually(async () => assert.deepEqual(await shownGame(page), newGameShown));
  assert.equal(await page.title(), 'Banko · Spil 100001');

  const draws = [17, 4, 90, 33, 61, 8];
  for (const number of draws) {
    await caller.draw(number, playing);
    await eventually(async () => {
      const shown = await shownGame(page);
      assert.equal(shown.last, String(number));
      assert.equal(shown.announced, `Nummer ${number}`);
    });
  }
  const shown = await shownGame(page);
  assert.deepEqual(shown.latest, [8, 61, 33, 90, 4]);
  assert.deepEqual(shown.board, [4, 8, 17, 33, 61, 90]);
  assert.deepEqual(shown.ringed, [8]);
  assert.equal(shown.count, '6 af 90 numre');
  assert.equal(shown.status, playing);
  assert.equal(await page.textContent('[data-role="called-list"]'), 'Råbt op i rækkefølge: 17, 4, 90, 33, 61, 8');

  // The caller's update every second carries the message.
  await caller.update(playing, 8, 'Kaffen er klar i baren');
  await eventually(async () => assert.equal((await shownGame(page)).message, 'Kaffen er klar i baren'));
  assert.equal((await shownGame(page)).announced, 'Nummer 8', 'the same number is not announced again');

  // A new game: the caller deletes the game's records and writes "00".
  await caller.deleteGame();
  await caller.deletePlayers();
  await caller.newGame();
  await eventually(async () => assert.deepEqual(await shownGame(page), newGameShown));
});

test('shows the lost connection while the server is down and catches up after', async (t) => {
  const gameNo = '100002';
  const caller = await gameWith(gameNo, [5]);
  const page = await openPage(t, `/?game=${gameNo}`);
  await eventually(async () => assert.equal((await shownGame(page)).last, '5'));

  await server.stop();
  await eventually(async () => assert.equal((await shownGame(page)).banner, 'Forbindelsen er tabt. Prøver igen …'));
  assert.equal(await page.getAttribute('body', 'data-connection'), 'lost');
  await screenshot(page, 'players-connection-lost-390x844');

  await server.restart();
  await caller.draw(6, playing);
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.banner, null);
    assert.equal(shown.last, '6');
    assert.deepEqual(shown.board, [5, 6]);
  }, 30000);
});

test('waits for a game that has not started, and for a new one after a deletion', async (t) => {
  const gameNo = '100003';
  const caller = callerFor(server, gameNo);
  const page = await openPage(t, `/?game=${gameNo}`);
  await eventually(async () => assert.equal((await shownGame(page)).banner,
                                            'Spil 100003 er ikke startet endnu. Siden venter på det.'));

  await caller.draw(12, playing);
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.banner, null);
    assert.equal(shown.last, '12');
  });

  await caller.deleteGame();
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.banner, 'Spillet er slut. Siden venter på et nyt spil.');
    assert.equal(shown.last, '–');
    assert.deepEqual(shown.board, []);
  });

  // After a restart the stream comes back to a game without record ("waiting"): it stays over.
  await server.stop();
  await eventually(async () => assert.equal(await page.getAttribute('body', 'data-connection'), 'lost'));
  await server.restart();
  await eventually(async () => assert.equal(await page.getAttribute('body', 'data-connection'), 'gone'), 30000);
  assert.equal((await shownGame(page)).banner, 'Spillet er slut. Siden venter på et nyt spil.');

  await caller.newGame();
  await eventually(async () => assert.deepEqual(await shownGame(page), newGameShown));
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
  const caller = await gameWith(gameNo, []);
  const page = await openPage(t, `/?game=${gameNo}`);
  const error = () => page.textContent('[data-role="add-error"]');
  assert.equal(await page.isVisible('[data-role="no-cards"]'), true);

  // Refused before asking the server: no serial, a look-alike in the code.
  await addCard(page, 'abc', third.code);
  assert.equal(await error(), 'Pladenummeret står øverst på pladen, fx 0012-3.');
  await addCard(page, '0012-3', 'O0I1');
  assert.equal(await error(), 'Koden er 4 tegn fra rammen på pladen.');

  // A wrong code is refused by the server, with the same words as an unknown serial.
  const wrongCode = third.code === 'XXXX' ? 'YYYY' : 'XXXX';
  await addCard(page, '12-3', wrongCode);
  await eventually(async () => assert.equal(await error(), 'Pladen blev ikke fundet. Tjek nummer og kode.'));
  await addCard(page, '9999-1', third.code);
  await eventually(async () => assert.equal(await error(), 'Pladen blev ikke fundet. Tjek nummer og kode.'));
  assert.deepEqual(await shownCards(page), []);

  // Typed loosely: a short serial, a code in small letters.
  await addCard(page, '12-3', third.code.toLowerCase());
  await eventually(async () => assert.deepEqual((await shownCards(page)).map((c) => c.serial), ['0012-3']));
  await addCard(page, '00125', fifth.code);
  await eventually(async () => assert.deepEqual((await shownCards(page)).map((c) => c.serial), ['0012-3', '0012-5']));
  assert.equal(await page.isVisible('[data-role="no-cards"]'), false);
  assert.deepEqual((await shownCards(page)).map((c) => c.numbers), [15, 15]);
  await addCard(page, '0012-3', third.code);
  assert.equal(await error(), 'Den plade er allerede tilføjet.');

  const sorted = (numbers) => [...numbers].sort((a, b) => a - b);
  const steps = [
    { draws: [...third.rows[0], fifth.rows[1][0], fifth.rows[1][1]], rows: [true, false, false], badge: '1 række' },
    { draws: third.rows[2], rows: [true, false, true], badge: '2 rækker' },
    { draws: third.rows[1], rows: [true, true, true], badge: 'Fuld plade!' },
  ];
  const called = [];
  for (const step of steps) {
    for (const number of step.draws.filter((n) => !called.includes(n))) {
      called.push(number);
      await caller.draw(number, playing);
    }
    await eventually(async () => {
      const [shownThird, shownFifth] = await shownCards(page);
      assert.deepEqual(shownThird.marked, sorted(third.rows.flat().filter((n) => called.includes(n))));
      assert.deepEqual(shownThird.completeRows, step.rows);
      assert.equal(shownThird.badge, step.badge);
      assert.deepEqual(shownFifth.marked, sorted(fifth.rows.flat().filter((n) => called.includes(n))));
      assert.equal(shownFifth.badge, null);
    });
    if (step.badge === '2 rækker') {
      await caller.update(playing, called.at(-1), 'Husk kaffen i pausen');
      await eventually(async () => assert.equal((await shownGame(page)).message, 'Husk kaffen i pausen'));
      await page.evaluate(() => { document.activeElement?.blur(); window.scrollTo(0, 0); });
      await screenshot(page, 'players-390x844');
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth), 0,
                   'no sideways scrolling on the phone');
      await screenshot(page, 'players-full-page-390x844', { fullPage: true });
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

  // Guessing one card's code: after ten tries from this address the server says wait.
  const sixth = card('0012-6');
  for (let i = 0; i < 10; ++i) await fetch(`${server.url}/api/cards/0012-6?code=${i % 2 ? 'XXXX' : 'YYYY'}`);
  await addCard(page, '0012-6', sixth.code);
  await eventually(async () => assert.equal(await error(), 'For mange forsøg. Vent et minut, og prøv igen.'));
});

test('a printed card\'s QR address adds the card, before the game is chosen or during it', async (t) => {
  const gameNo = '100011';
  const second = card('0012-2');
  const fourth = card('0012-4');
  await gameWith(gameNo, [...second.rows[0], fourth.rows[1][0]]);
  const notice = (page) => page.textContent('[data-role="card-notice"]');

  // Scanned at the door: the card is added and waits for the game the player then chooses.
  const page = await openPage(t, `/?card=${second.serial}&code=${second.code}`);
  await eventually(async () => assert.equal(await notice(page), 'Plade 0012-2 er tilføjet til dine plader.'));
  assert.equal(new URL(page.url()).search, '', 'card and code leave the address bar');
  await page.fill('#game-number', gameNo);
  await Promise.all([page.waitForURL(new RegExp(`/\\?game=${gameNo}$`)), page.click('.entry button')]);
  await eventually(async () => {
    const [shown] = await shownCards(page);
    assert.equal(shown.serial, '0012-2');
    assert.equal(shown.badge, '1 række');
  });

  // A code that does not match adds nothing, and the page says so.
  const wrongCode = fourth.code === 'XXXX' ? 'YYYY' : 'XXXX';
  await page.goto(`${server.url}/?game=${gameNo}&card=${fourth.serial}&code=${wrongCode}`);
  await eventually(async () => assert.equal(await notice(page),
                                            'Koden passer ikke til plade 0012-4. Ingen plade er tilføjet.'));
  assert.equal(new URL(page.url()).search, `?game=${gameNo}`, 'the game stays in the address');
  assert.deepEqual((await shownCards(page)).map((c) => c.serial), ['0012-2']);
  await page.goto(`${server.url}/?game=${gameNo}&card=abc&code=${fourth.code}`);
  await eventually(async () => assert.equal(await notice(page), 'Adressen nævner ingen plade. Ingen plade er tilføjet.'));

  // Scanned during the game: shown at once among the player's cards, its numbers marked.
  await page.goto(`${server.url}/?game=${gameNo}&card=12-4&code=${fourth.code.toLowerCase()}`);
  await eventually(async () => {
    assert.equal(await notice(page), 'Plade 0012-4 er tilføjet til dine plader.');
    const shown = await shownCards(page);
    assert.deepEqual(shown.map((c) => c.serial), ['0012-2', '0012-4']);
    assert.deepEqual(shown[1].marked, [fourth.rows[1][0]]);
  });
  await page.reload();
  assert.equal(await page.isVisible('[data-role="card-notice"]'), false, 'a reload adds nothing again');
  await eventually(async () => assert.equal((await shownCards(page)).length, 2));
});

test('a hall without a card key says so when a card is added', async (t) => {
  const keyless = await startGameServer();
  t.after(() => keyless.close());
  await callerFor(keyless, '100010').newGame();
  const page = await openBrowserPage(t, browser, `${keyless.url}/?game=100010`);
  await addCard(page, '0012-1', card('0012-1').code);
  await eventually(async () => assert.equal(await page.textContent('[data-role="add-error"]'),
                                            'Denne hal tjekker ikke plader på telefonen.'));
  assert.deepEqual(await shownCards(page), []);
});

test('BANKO sends the name and the chosen card, and the verdict reaches the page and the caller', async (t) => {
  const gameNo = '100006';
  const first = card('0012-1');
  const caller = await gameWith(gameNo, first.rows[0]);
  const page = await openPage(t, `/?game=${gameNo}`);
  await addCard(page, first.serial, first.code);
  await eventually(async () => assert.equal((await shownCards(page))[0]?.badge, '1 række'));

  const claimError = () => page.textContent('[data-role="claim-error"]');
  await page.click('[data-role="banko-button"]');
  assert.equal(await page.isVisible('dialog[open]'), true);
  const choices = await page.$$eval('[name="card"]', (inputs) => inputs.map((i) => [i.parentElement.textContent, i.checked]));
  assert.deepEqual(choices, [['0012-1 · 1 række', true], ['Uden plade', false]]);
  await page.click('[data-role="send"]');
  assert.equal(await claimError(), 'Skriv dit navn: højst 40 tegn og ingen & = % + ·.');
  await page.fill('[name="name"]', 'Anna & Bo');
  await page.click('[data-role="send"]');
  assert.equal(await claimError(), 'Skriv dit navn: højst 40 tegn og ingen & = % + ·.');
  assert.deepEqual(await caller.playerRecords(), [], 'nothing was sent');

  await page.fill('[name="name"]', '  Anna ');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await page.textContent('[data-role="verdict"]'), '0012-1 · 1 række'));
  assert.equal(await page.textContent('[data-role="claim-sent"]'), 'Dit BANKO er sendt til opråberen.');
  const records = await caller.playerRecords();
  assert.deepEqual(records.map((r) => [r.Info1, r.Info2]), [['!!BANKO!!', 'Anna · 0012-1 · 1 række']]);
  await screenshot(page, 'players-claim-390x844');
  await page.click('[data-role="claim-result"] button');
  assert.equal(await page.isVisible('dialog[open]'), false);

  // The name is remembered; without a card only the name goes.
  await page.click('[data-role="banko-button"]');
  assert.equal(await page.inputValue('[name="name"]'), 'Anna');
  await page.check('[name="card"][value=""]');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await page.isVisible('[data-role="claim-result"]'), true));
  assert.equal(await page.isVisible('[data-role="verdict"]'), false);
  assert.equal((await caller.playerRecords()).at(-1).Info2, 'Anna · uden plade');
  await page.click('[data-role="claim-result"] button');

  // A card kept with a code that is not its own (a slip kept in the browser): the shout still
  // reaches the caller, whose verdict says to check the paper card.
  await page.evaluate((code) => {
    const kept = JSON.parse(localStorage.getItem('banko.cards.v1'));
    kept[0].code = code;
    localStorage.setItem('banko.cards.v1', JSON.stringify(kept));
  }, first.code === 'XXXX' ? 'YYYY' : 'XXXX');
  await page.reload();
  await eventually(async () => assert.equal((await shownCards(page))[0]?.badge, '1 række'));
  await page.click('[data-role="banko-button"]');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await page.textContent('[data-role="verdict"]'), '0012-1 · forkert kode, tjek pladen'));
  assert.equal(await page.getAttribute('[data-role="verdict"]', 'data-rows'), 'wrong-code');
  assert.equal((await caller.playerRecords()).at(-1).Info2, 'Anna · 0012-1 · forkert kode, tjek pladen');
  await page.click('[data-role="claim-result"] button');

  // Five shouts a minute under one name: the sixth is held back.
  for (let i = 0; i < 5; ++i) {
    const reply = await fetch(`${server.url}/api/games/${gameNo}/claims`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ name: 'Bo' }),
    });
    assert.equal(reply.status, 201);
  }
  await page.click('[data-role="banko-button"]');
  await page.fill('[name="name"]', 'Bo');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await claimError(), 'Du har råbt BANKO mange gange på kort tid. Vent et minut, og prøv igen.'));
  assert.equal(await page.isVisible('[data-role="claim-result"]'), false);
  await page.click('[data-role="cancel"]');

  // The game deleted meanwhile: the claim has nowhere to go.
  await caller.deleteGame();
  await page.click('[data-role="banko-button"]');
  await page.fill('[name="name"]', 'Cy');
  await page.click('[data-role="send"]');
  await eventually(async () => assert.equal(await claimError(), 'Spillet findes ikke mere. Tjek spilnummeret.'));
  await page.click('[data-role="cancel"]');
});

test('speaks Danish, Norwegian or English after the browser\'s languages', async (t) => {
  const gameNo = '100007';
  await gameWith(gameNo, [7]);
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
  await gameWith(gameNo, [...first.rows[0], first.rows[1][0]], 'Pause om lidt');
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
  await gameWith(gameNo, [3, 17, 42]);
  const page = await openPage(t, `/?game=${gameNo}`, { viewport: bigScreen });
  await eventually(async () => assert.equal((await shownGame(page)).last, '42'));
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  assert.equal(overflow, 0, 'no sideways scrolling');
  await screenshot(page, 'players-1920x1080');
});

test("two halls on one server: each caller writes game 123456, each hall's page shows only its own", async (t) => {
  const secretA = server.hall('add', 'kuglesalen', '--name', 'Kuglesalen');
  const secretB = server.hall('add', 'hal-b', '--name', 'Hal B');
  const callerA = callerFor(server, '123456', secretA);
  const callerB = callerFor(server, '123456', secretB);
  // The server reads the halls again within a quarter second.
  await eventually(async () => assert.equal((await callerA.tryDraw(17, playing)).body, '1'));
  await eventually(async () => assert.equal((await callerB.tryDraw(42, playing)).body, '1'));

  const pageA = await openPage(t, '/h/kuglesalen/?game=123456');
  const pageB = await openPage(t, '/h/hal-b/?game=123456');
  await eventually(async () => assert.deepEqual((await shownGame(pageA)).board, [17]));
  await eventually(async () => assert.deepEqual((await shownGame(pageB)).board, [42]));
  await callerB.draw(5, playing);
  await callerA.draw(8, playing);
  await eventually(async () => assert.deepEqual((await shownGame(pageA)).board, [8, 17]));
  await eventually(async () => assert.deepEqual((await shownGame(pageB)).board, [5, 42]));

  // After a rotation the new secret writes once the server has read the halls again, and from
  // then on the old one is refused.
  const fresh = server.hall('rotate-secret', 'kuglesalen');
  await eventually(async () => assert.equal((await callerFor(server, '123456', fresh).tryDraw(9, playing)).body, '1'));
  assert.equal((await callerA.tryDraw(3, playing)).status, 403);
  await eventually(async () => assert.deepEqual((await shownGame(pageA)).board, [8, 9, 17]));
  assert.deepEqual((await shownGame(pageB)).board, [5, 42]);
});

