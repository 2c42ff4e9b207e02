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
