// The big screen in chromium against the stand-in: the game for the hall and the QR code that a
// phone reads to open the players' page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';

import { env, bigScreen, launchBrowser, openPage, screenshot, eventually, shownGame, readQrCodes } from './browser.js';
import { startStandIn } from './stand-in-server.js';

let browser;
let stand;

before(async () => {
  stand = await startStandIn({ siteDir: env.siteDir, cards: [], qrCommand: env.qrCommand });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await stand?.close();
});

const openScreen = (t, address) => openPage(t, browser, stand.url + address, { viewport: bigScreen });

test('shows the number, the board, the latest numbers and the message, and a QR code of the players\' page', async (t) => {
  const gameNo = '200001';
  const called = [17, 4, 90, 33, 61, 8, 52, 29];
  stand.setGame(gameNo, { status: 'Spillet er i gang (Vi spiller to rækker).', lastNumber: '00', called: [] });
  const page = await openScreen(t, `/tv?game=${gameNo}`);
  for (let i = 0; i < called.length; ++i) {
    stand.setGame(gameNo, { status: 'Spillet er i gang (Vi spiller to rækker).', lastNumber: String(called[i]),
                            called: called.slice(0, i + 1), message: i >= 6 ? 'Pause efter næste række' : '' });
  }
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

  const players = `${stand.url}/?game=${gameNo}`;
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
  stand.setGame(gameNo, { status: 'Spillet er i gang', lastNumber: '9', called: [9] });
  const page = await openScreen(t, `/tv?game=${gameNo}`);
  await eventually(async () => assert.equal((await shownGame(page)).last, '9'));
  stand.cutStreams();
  await eventually(async () => assert.equal((await shownGame(page)).banner, 'Forbindelsen er tabt. Prøver igen …'));
  stand.setGame(gameNo, { status: 'Spillet er i gang', lastNumber: '10', called: [9, 10] });
  stand.restoreStreams();
  await eventually(async () => {
    const shown = await shownGame(page);
    assert.equal(shown.banner, null);
    assert.equal(shown.last, '10');
  });
});

test('asks for the game number when the address has none', async (t) => {
  const page = await openScreen(t, '/tv');
  assert.equal(await page.isVisible('[data-role="entry"]'), true);
  assert.equal(await page.isVisible('[data-role="game"]'), false);
  await page.fill('#game-number', '200003');
  await Promise.all([page.waitForURL(/\/tv\?game=200003$/), page.click('.entry button')]);
  await eventually(async () => assert.match((await shownGame(page)).banner, /Spil 200003 er ikke startet endnu/));
});
