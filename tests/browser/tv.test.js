// The big screen in chromium against the real banko-server, fed with the caller's posts: the game
// for the hall and the QR code that a phone reads to open the players' page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { bigScreen, launchBrowser, openPage, screenshot, eventually, shownGame, readQrCodes } from './browser.js';
import { startGameServer, callerFor } from './game-server.js';

let browser;
let server;

before(async () => {
  server = await startGameServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const openScreen = (t, address) => openPage(t, browser, server.url + address, { viewport: bigScreen });
const playing = 'Spillet er i gang (Vi spiller to rækker).';

test('shows the number, the board, the latest numbers and the message, and a QR code of the players\' page', async (t) => {
  const gameNo = '200001';
  const called = [17, 4, 90, 33, 61, 8, 52, 29];
  const caller = callerFor(server, gameNo);
  await caller.newGame();
  const page = await openScreen(t, `/tv?game=${gameNo}`);
  for (let i = 0; i < called.length; ++i) await caller.draw(called[i], playing, i >= 6 ? 'Pause efter næste række' : '');
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.last, '29');
    assert.equal(shown.announced, 'Nummer 29');
    assert.deepEqual(shown.latest, [29, 52, 8, 61, 33]);
    assert.deepEqual(shown.board, [...called].sort((a, b) => a - b));
    assert.equal(shown.count, '8 af 90 numre');
    assert.equal(shown.message, 'Pause efter næste række');
    assert.equal(shown.banner, null);
  });
  assert.equal(await page.title(), 'Banko – storskærm · Spil 200001');

  const players = `${server.url}/?game=${gameNo}`;
  await page.waitForFunction(() => document.querySelector('[data-role="qr"]').naturalWidth > 0);
  assert.equal(await page.textContent('[data-role="players-address"]'), players.replace('http://', ''));
  assert.equal(await page.getAttribute('[data-role="qr"]', 'alt'), 'QR-kode til spillernes side');

  // A phone held up to the screen: the code in the screenshot reads as the players' address.
  const file = await screenshot(page, 'tv-1920x1080');
  assert.deepEqual(readQrCodes(file), [players]);
  const fits = await page.evaluate(() => document.documentElement.scrollHeight <= window.innerHeight
                                         && document.documentElement.scrollWidth <= window.innerWidth);
  assert.equal(fits, true, 'everything on one screen');
});

test('shows the lost connection and comes back by itself', async (t) => {
  const gameNo = '200002';
  const caller = callerFor(server, gameNo);
  await caller.draw(9, 'Spillet er i gang');
  const page = await openScreen(t, `/tv?game=${gameNo}`);
  await eventually(async () => assert.equal((await shownGame(page)).last, '9'));
  await server.stop();
  await eventually(async () => assert.equal((await shownGame(page)).banner, 'Forbindelsen er tabt. Prøver igen …'));
  await server.restart();
  await caller.draw(10, 'Spillet er i gang');
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.banner, null);
    assert.equal(shown.last, '10');
  }, 30000);
});

test('asks for the game number when the address has none', async (t) => {
  const page = await openScreen(t, '/tv');
  assert.equal(await page.isVisible('[data-role="entry"]'), true);
  assert.equal(await page.isVisible('[data-role="game"]'), false);
  await page.fill('#game-number', '200003');
  await Promise.all([page.waitForURL(/\/tv\?game=200003$/), page.click('.entry button')]);
  await eventually(async () => assert.match((await shownGame(page)).banner, /Spil 200003 er ikke startet endnu/));
});

test('speaks the hall\'s language, whatever the screen\'s browser says, unless its address asks for another', async (t) => {
  const english = await startGameServer({ args: ['--lang', 'en'] });
  t.after(() => english.close());
  const gameNo = '200010';
  await callerFor(english, gameNo).draw(12, 'The game is in progress');
  const texts = (page) => page.evaluate(() => ({
    lang: document.documentElement.lang,
    label: document.querySelector('[data-role="game-label"]').textContent,
    caption: document.querySelector('[data-text="qrCaption"]').textContent,
  }));
  // A Danish TV in a hall that plays in English, and the other way round.
  const hall = await openPage(t, browser, `${english.url}/tv?game=${gameNo}`, { viewport: bigScreen, locale: 'da-DK' });
  assert.deepEqual(await texts(hall), { lang: 'en', label: 'Game 200010', caption: 'Follow the game on your phone' });
  const danishHall = await openPage(t, browser, `${server.url}/tv?game=${gameNo}`, { viewport: bigScreen, locale: 'en-GB' });
  assert.deepEqual(await texts(danishHall),
                   { lang: 'da', label: 'Spil 200010', caption: 'Følg spillet på din telefon' });

  const asked = await openPage(t, browser, `${english.url}/tv?game=${gameNo}&lang=nb`, { viewport: bigScreen });
  assert.deepEqual(await texts(asked), { lang: 'nb', label: 'Spill 200010', caption: 'Følg spillet på telefonen din' });
  const unknown = await openPage(t, browser, `${english.url}/tv?game=${gameNo}&lang=sv`, { viewport: bigScreen });
  assert.equal((await texts(unknown)).lang, 'en', 'a language the pages do not speak leaves the hall\'s');

  // The entry form keeps the language the address asked for.
  const entry = await openPage(t, browser, `${english.url}/tv?lang=da`, { viewport: bigScreen });
  await entry.fill('#game-number', gameNo);
  await Promise.all([entry.waitForURL(/\/tv\?lang=da&game=200010$/), entry.click('.entry button')]);
  assert.equal((await texts(entry)).label, 'Spil 200010');

  // The players' page still follows each phone.
  const phone = await openPage(t, browser, `${english.url}/?game=${gameNo}`, { locale: 'da-DK' });
  assert.equal(await phone.textContent('[data-role="game-label"]'), 'Spil 200010');
});

test('shows a player\'s BANKO with its verdict for a few seconds', async (t) => {
  const gameNo = '200011';
  const caller = callerFor(server, gameNo);
  await caller.newGame();
  await caller.draw(7, playing);
  const page = await openScreen(t, `/tv?game=${gameNo}`);
  const claim = () => page.evaluate(() => {
    const banner = document.querySelector('[data-role="claim"]');
    return banner.hidden ? null : banner.textContent;
  });
  await eventually(async () => assert.equal((await shownGame(page)).last, '7'));
  assert.equal(await claim(), null);

  // The caller stops for the shout and posts its status with the server's verdict.
  await caller.update('!!BANKO!! til Anna · 0012-3 · 1 række', 7);
  await eventually(async () => assert.equal(await claim(), 'BANKO! Anna · 0012-3 · 1 række'));
  const shownAt = Date.now();
  await screenshot(page, 'tv-claim-1920x1080');
  await eventually(async () => assert.equal(await claim(), null), 15000);
  assert.ok(Date.now() - shownAt >= 5000, 'shown for a few seconds');

  // The same status again (every update repeats it) shows nothing new; the next game goes on.
  await caller.update('!!BANKO!! til Anna · 0012-3 · 1 række', 7);
  await caller.draw(8, playing);
  await eventually(async () => assert.equal((await shownGame(page)).last, '8'));
  assert.equal(await claim(), null);
});
