// The browser caller in chromium against the real banko-server: a whole game on a clock the test
// moves, a shout from the players' API, a reload and a network that goes and comes back, its
// frames against the caller's own at three screens, its keys, its accessibility, and what a
// browser or a hall can get wrong. The tests' build of its program lets the test move the clock
// (its tick runs in a worker, beyond Playwright's clock); a few tests run the shipped one.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import AxeBuilder from '@axe-core/playwright';

import { launchBrowser, launchOwnBrowser, listCards, openPage, screenshot, eventually, shownGame } from './browser.js';
import { startGameServer } from './game-server.js';
import { advance, drawn, openCaller, phone, press, recorded, screenShown, settled, shown, tablet } from './web-caller.js';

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

const tag = {
  info: 1, number: 2, pool: 3, gameNumber: 4, seconds: 6, newGame: 101, startPause: 102, speech: 103, print: 104,
  checkBoard: 105, interval: 106, gameMode: 108, message: 109, serverLink: 111, seconds6: 602, accept: 901,
  drop: 902, readyMade3: 913, cardCheck: 110, cardCheckLine: 700, cardCheckSerial: 701, closeCardCheck: 762,
  cardCheckCell: (row, column) => 711 + row * 10 + column,
};
const calledColour = 'rgb(100, 255, 100)';

const gameNoOf = async (page) => /\d{6}/.exec((await shown(page)).labels[tag.gameNumber])[0];
const numberShown = async (page) => (await shown(page)).labels[tag.number];
const onServer = async (gameNo) => {
  const reply = await fetch(`${server.url}/api/games/${gameNo}`);
  return reply.status === 200 ? reply.json() : null;
};
// How a label of several lines is drawn: on how many, and whether its whole text is within its frame.
const linesDrawn = (page, viewTag) => page.$eval(`.screen [data-tag="${viewTag}"]`, (label) => {
  const text = label.firstElementChild;
  const box = text.getBoundingClientRect();
  return { lines: Math.round(text.offsetHeight / parseFloat(getComputedStyle(text).lineHeight)),
           whole: text.scrollHeight <= text.clientHeight && text.scrollWidth <= text.clientWidth,
           within: box.height <= label.getBoundingClientRect().height + 0.5 && box.width <= label.getBoundingClientRect().width + 0.5 };
});

// The numbers the check board marks as called.
const marked = (page) => page.$$eval('.screen .panel .label', (labels) => labels
  .filter((label) => getComputedStyle(label).backgroundColor === 'rgb(100, 255, 100)')
  .map((label) => Number(label.textContent)).sort((a, b) => a - b));

test('a whole game against the real server, on a clock the test moves', async (t) => {
  const page = await openCaller(t, browser, `${server.url}/caller/`, { seed: 11 });
  const gameNo = await gameNoOf(page);
  assert.match(gameNo, /^\d{6}$/);
  assert.deepEqual((await shown(page)).labels[tag.pool], '(da 90)');
  const players = await openPage(t, browser, `${server.url}/?game=${gameNo}`, { viewport: { width: 390, height: 844 } });

  await advance(page);
  await press(page, tag.startPause);
  assert.equal((await shown(page)).images[tag.startPause], 'BankoStart2');
  await advance(page);  // the first number comes at the first tick
  const called = [Number(await numberShown(page))];
  // Then one every 16 + 1 seconds: not a second earlier.
  for (let draw = 2; draw <= 4; draw += 1) {
    await advance(page, 16);
    assert.equal(Number(await numberShown(page)), called.at(-1), 'not yet due');
    await advance(page, 1);
    called.push(Number(await numberShown(page)));
  }
  assert.equal(new Set(called).size, 4);
  let game = await onServer(gameNo);
  assert.deepEqual(game.called.map(Number), called, 'every number the caller drew, in order');
  assert.equal(game.status, 'Spillet er i gang ');
  assert.equal((await shown(page)).labels[tag.pool], '(86)');
  assert.equal((await shown(page)).images[tag.serverLink], 'wi-fi-on');
  await eventually(async () => assert.equal((await shownGame(players)).last, String(called.at(-1))));

  // Pause: the players are told at once, and no number comes.
  await page.keyboard.press('Space');
  await settled(page);
  game = await onServer(gameNo);
  assert.equal(game.status, 'Spillet er midlertidigt på pause ');
  await advance(page, 30);
  assert.equal((await onServer(gameNo)).called.length, 4);

  // The check board marks exactly the numbers called.
  await press(page, tag.checkBoard);
  assert.deepEqual(await marked(page), [...called].sort((a, b) => a - b));
  await press(page, tag.checkBoard);

  // Six seconds between numbers from the next one on.
  await press(page, tag.interval);
  await press(page, tag.seconds6);
  assert.equal((await shown(page)).labels[tag.seconds], '6');
  await page.keyboard.press('Space');
  await advance(page, 1);
  called.push(Number(await numberShown(page)));
  await advance(page, 6);
  assert.equal(Number(await numberShown(page)), called.at(-1));
  await advance(page, 1);
  called.push(Number(await numberShown(page)));
  assert.deepEqual((await onServer(gameNo)).called.map(Number), called);

  const { spoken } = await recorded(page);
  for (const number of called) assert.ok(spoken.includes(`Nummer ${number} . Nummer ${number}`), `${number} is announced`);
  assert.deepEqual(spoken.filter((text) => !text.startsWith('Nummer')), ['Spillet er i gang', 'Pause', 'Spillet er i gang']);
});

test('a shout through the players\' API stops the calling', async (t) => {
  const page = await openCaller(t, browser, `${server.url}/caller/`, { seed: 12 });
  const gameNo = await gameNoOf(page);
  await press(page, tag.startPause);
  await advance(page);
  const claim = await fetch(`${server.url}/api/games/${gameNo}/claims`, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ name: 'Anna-Margrethe Kristiansen' }),
  });
  assert.equal(claim.status, 201);
  await advance(page);  // the poll finds the shout
  await advance(page);  // and the info line shows it
  assert.equal((await shown(page)).labels[tag.info], '!!BANKO!! til Anna-Margrethe Kristiansen · uden plade');
  assert.equal((await onServer(gameNo)).status, '!!BANKO!! til Anna-Margrethe Kristiansen · uden plade');
  // Read whole, on the info line's two lines, as the desktop draws it.
  assert.deepEqual(await linesDrawn(page, tag.info), { lines: 2, whole: true, within: true });
  await advance(page, 40);
  assert.equal((await onServer(gameNo)).called.length, 1, 'no number after the shout');
});

test('a reload keeps the game, and no number is called twice', async (t) => {
  const page = await openCaller(t, browser, `${server.url}/caller/`, { seed: 13 });
  const gameNo = await gameNoOf(page);
  await press(page, tag.interval);
  await press(page, tag.seconds6);
  await press(page, tag.startPause);
  for (let i = 0; i < 5; i += 1) await advance(page, 7);
  await page.reload();
  await screenShown(page);
  assert.equal(await gameNoOf(page), gameNo);
  assert.equal((await shown(page)).labels[tag.pool], '(da 85)');
  assert.equal(await numberShown(page), '--', 'the last number is not kept');
  await press(page, tag.interval);
  await press(page, tag.seconds6);
  await press(page, tag.startPause);
  for (let i = 0; i < 86; i += 1) await advance(page, 7);
  const called = (await onServer(gameNo)).called.map(Number);
  assert.equal(called.length, 90);
  assert.deepEqual([...called].sort((a, b) => a - b), Array.from({ length: 90 }, (_, i) => i + 1));
  await advance(page);
  assert.equal((await shown(page)).labels[tag.info], 'Spillet er slut');
});

test('a browser killed mid-game comes back to the game it had, with every number drawn', async (t) => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'banko-profile-'));
  t.after(() => fs.rmSync(profile, { recursive: true, force: true }));
  const first = await launchOwnBrowser(profile);
  const page = await openCaller(t, browser, `${server.url}/caller/`, { seed: 15, context: first.context });
  const gameNo = await gameNoOf(page);
  await press(page, tag.interval);
  await press(page, tag.seconds6);
  await press(page, tag.startPause);
  for (let i = 0; i < 3; i += 1) await advance(page, 7);
  const called = (await onServer(gameNo)).called.map(Number);
  assert.equal(called.length, 3);
  // Killed the moment the third number was drawn, shown, said and posted.
  await first.kill();

  const second = await launchOwnBrowser(profile);
  t.after(() => second.kill());
  const again = await openCaller(t, browser, `${server.url}/caller/`, { seed: 16, context: second.context });
  assert.equal(await gameNoOf(again), gameNo);
  assert.match((await shown(again)).labels[tag.pool], /^\([a-z]+ 87\)$/, 'the third number is not drawn again');
  await press(again, tag.startPause);
  await advance(again, 1);
  const next = Number(await numberShown(again));
  assert.equal(called.includes(next), false);
});

test('offline and back: the indicator goes off and on while the numbers go on', async (t) => {
  const page = await openCaller(t, browser, `${server.url}/caller/`, { seed: 14 });
  await press(page, tag.startPause);
  await advance(page);
  assert.equal((await shown(page)).images[tag.serverLink], 'wi-fi-on');
  const first = await numberShown(page);
  await page.context().setOffline(true);
  await advance(page, 17);
  assert.equal((await shown(page)).images[tag.serverLink], 'wi-fi-off');
  assert.notEqual(await numberShown(page), first, 'a number is called with the network gone');
  await page.context().setOffline(false);
  await advance(page);
  assert.equal((await shown(page)).images[tag.serverLink], 'wi-fi-on');
});

// Every view's place on the page, in the screen's points, against its frame in the caller's own
// tree; and a few places the layout's rules give, read from the page alone.
async function framesOnPage(page) {
  return page.evaluate(() => {
    const tree = window.bankoCaller.viewTree();
    const screen = document.querySelector('.screen').getBoundingClientRect();
    const scale = screen.width / tree.root.frame[2];
    const differences = [];
    let views = 0;
    const walk = (node, x, y) => {
      const [fx, fy, w, h] = node.frame;
      const element = document.querySelector(`[data-id="${node.id}"]`);
      const box = element.getBoundingClientRect();
      const drawn = [(box.x - screen.x) / scale, (box.y - screen.y) / scale, box.width / scale, box.height / scale];
      const wanted = [x + fx, y + fy, w, h];
      views += 1;
      if (drawn.some((value, i) => Math.abs(value - wanted[i]) > 0.05)) differences.push({ tag: node.tag, kind: node.kind, drawn, wanted });
      for (const child of node.children) walk(child, x + fx, y + fy);
    };
    walk(tree.root, -tree.root.frame[0], -tree.root.frame[1]);
    return { views, differences, scale, screen: [screen.x, screen.y, screen.width, screen.height] };
  });
}

const frameOf = (page, viewTag) => page.$eval(`.screen [data-tag="${viewTag}"]`, (element) => {
  const screen = document.querySelector('.screen').getBoundingClientRect();
  const box = element.getBoundingClientRect();
  return [box.x - screen.x, box.y - screen.y, box.width, box.height];
});

test('the page\'s frames are the caller\'s at 320x480, 375x667 and 768x1024, panels included', async (t) => {
  for (const viewport of [{ width: 320, height: 480 }, phone, tablet]) {
    const page = await openCaller(t, browser, `${server.url}/caller/`, { viewport });
    for (const open of [[], [tag.message], [tag.interval], [tag.checkBoard], [tag.cardCheck]]) {
      for (const button of open) await press(page, button);
      const { views, differences } = await framesOnPage(page);
      assert.deepEqual(differences, [], `${viewport.width}x${viewport.height} with ${open}`);
      assert.ok(views >= 17);
      if (open.length) await page.keyboard.press('Escape');
      await drawn(page);
    }
    if (viewport === phone) {
      assert.deepEqual(await frameOf(page, tag.startPause), [70.5, 422, 75, 75]);
      assert.deepEqual(await frameOf(page, tag.message), [150, 467, 75, 75]);
    }
    if (viewport.width === 320) assert.deepEqual(await frameOf(page, tag.serverLink), [142.5, 464, 35, 35]);
  }
  // A landscape tablet shows the upright screen scaled into it, centred.
  const page = await openCaller(t, browser, `${server.url}/caller/`, { viewport: { width: 1024, height: 768 } });
  const { differences, scale, screen } = await framesOnPage(page);
  assert.deepEqual(differences, []);
  assert.equal(scale, 0.75);
  assert.deepEqual(screen, [224, 0, 576, 768]);
});

test('the desktop\'s keys press the same buttons, and typing goes into the message field', async (t) => {
  const page = await openCaller(t, browser, `${server.url}/caller/`);
  const image = async (viewTag) => (await shown(page)).images[viewTag];
  const key = async (name) => {
    await page.keyboard.press(name);
    await drawn(page);
  };
  await key('Space');
  assert.equal(await image(tag.startPause), 'BankoStart2');
  await key('Space');
  assert.equal(await image(tag.startPause), 'BankoStart1');
  await key('s');
  assert.equal(await image(tag.speech), 'Pssst');
  await key('g');
  assert.equal(await image(tag.gameMode), 'Message1');

  await key('i');
  assert.ok(await page.isVisible('.screen [data-tag="602"]'));
  await key('Escape');
  assert.equal(await page.$('.screen [data-tag="602"]'), null, 'Esc closes the interval panel with the interval in force');
  assert.equal((await shown(page)).labels[tag.seconds], '16');

  await key('c');
  assert.equal(await page.$$eval('.screen .panel .label', (labels) => labels.length), 91);
  await key('Escape');
  assert.equal(await page.$('.screen .panel'), null);

  await key('m');
  assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'INPUT');
  await page.keyboard.type('Pause til kl 20.30, snart ny runde');
  assert.equal(await image(tag.startPause), 'BankoStart1', 'letters typed press no button');
  await page.click(`.screen button[data-tag="${tag.accept}"]`);
  await advance(page);
  const gameNo = await gameNoOf(page);
  assert.equal((await onServer(gameNo))?.message ?? '', 'Pause til kl 20.30, snart ny runde');
  await key('m');
  await key('Escape');
  assert.equal(await page.$('.screen .panel'), null, 'Esc in the field drops the message');

  await key('n');
  const dialog = page.locator('dialog.alert[open]');
  assert.equal(await dialog.locator('h2').textContent(), 'Nyt spil?');
  await key('g');
  await key('Escape');
  assert.equal(await image(tag.gameMode), 'Message1', 'no key reaches the screen under the question');
  assert.equal(await dialog.count(), 1, 'only an answer closes the question');
  await dialog.getByRole('button', { name: 'Nej' }).click();

  // The print key opens the card document in a tab of its own, by a post with the secret.
  const documentReply = page.context().waitForEvent('response', (reply) => reply.url().endsWith('/caller/Bankoplader.pdf'));
  const [tab] = await Promise.all([page.waitForEvent('popup'), key('p')]);
  const document = await documentReply;
  assert.equal(document.request().method(), 'POST');
  assert.equal(document.status(), 200);
  assert.equal(document.headers()['content-type'], 'application/pdf');
  await key('p');
  await eventually(async () => assert.equal(tab.isClosed(), true), 5000);
});

test('axe-core finds nothing wrong on the caller\'s page, its panels or its question', async (t) => {
  const page = await openCaller(t, browser, `${server.url}/caller/`);
  // Nothing wrong, and the rules that matter here were checked (a modal question hides the rest).
  const check = async (what, checked = ['button-name', 'color-contrast', 'html-has-lang', 'landmark-one-main', 'region']) => {
    const { violations, passes } = await new AxeBuilder({ page }).analyze();
    assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`), [], what);
    for (const rule of checked) assert.ok(passes.some((pass) => pass.id === rule), `${what}: axe checked ${rule}`);
  };
  await check('the screen');
  for (const [opened, closer] of [[tag.message, tag.drop], [tag.checkBoard, tag.checkBoard], [tag.interval, tag.seconds6]]) {
    await press(page, opened);
    await page.waitForTimeout(1100);  // faded in
    await check(`with ${opened} open`);
    await press(page, closer);
  }
  await press(page, tag.newGame);
  await check('with the new-game question', ['button-name', 'color-contrast']);
});

test('K opens the card check, which asks the server; without a card key there it says so, and Esc closes it', async (t) => {
  const page = await openCaller(t, browser, `${server.url}/caller/`);
  const line = async () => (await shown(page)).labels[tag.cardCheckLine];
  await page.keyboard.press('k');
  await drawn(page);
  assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'INPUT', 'typing goes into the serial field');
  assert.equal(await line(), 'Skriv pladens nummer');

  // A serial of the wrong shape gets its own line; a serial, typed and looked up with Enter, is
  // asked of this server, which has no card key.
  await page.keyboard.type('12x');
  await page.keyboard.press('Enter');
  await drawn(page);
  assert.equal(await line(), 'Skriv pladens nummer som 0012-3');
  for (let i = 0; i < 3; i += 1) await page.keyboard.press('Backspace');
  await page.keyboard.type('0012-3');
  await page.keyboard.press('Enter');
  await drawn(page);
  assert.equal(await line(), 'Der er ikke sat nogen pladenøgle op');
  assert.equal((await shown(page)).images[tag.startPause], 'BankoStart1', 'the check starts nothing');

  await page.waitForTimeout(1100);  // faded in
  const { violations } = await new AxeBuilder({ page }).analyze();
  assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(', ')}`), [], 'with the card check open');

  await page.keyboard.press('Escape');
  await drawn(page);
  assert.equal(await page.$(`.screen [data-tag="${tag.closeCardCheck}"]`), null, 'Esc pressed the panel\'s own close button');
  assert.equal(await page.$('.screen .panel'), null);
});

test('the card check shows the card the server works out with the hall\'s key', async (t) => {
  const cardKey = 'web-caller-test-key-0123456789';
  const keyed = await startGameServer({ extraEnv: { BANKO_CARD_KEY: cardKey } });
  t.after(() => keyed.close());
  const [card] = listCards(cardKey, 1, 12).filter((c) => c.serial === '0012-3');
  const page = await openCaller(t, browser, `${keyed.url}/caller/`);
  await press(page, tag.cardCheck);
  await page.keyboard.type('12-3');
  await page.keyboard.press('Enter');
  await drawn(page);
  const { labels } = await shown(page);
  assert.equal(labels[tag.cardCheckSerial], 'Plade 0012-3');
  // Each row's numbers, read off the panel's nine columns.
  const rows = [0, 1, 2].map((row) => [...Array(9).keys()]
    .map((column) => labels[tag.cardCheckCell(row, column)]).filter(Boolean).map(Number));
  assert.deepEqual(rows, card.rows);
});

// What the shipped program does, in real time: the first frame, an offline start from the
// service worker's copy, and the wake lock while calling.
test('the shipped caller is installable, opens with the server gone and keeps the screen on', async (t) => {
  const own = await startGameServer();
  t.after(() => own.close());
  const context = await browser.newContext({ locale: 'da-DK', viewport: phone });
  t.after(() => context.close());
  const page = await openCaller(t, browser, `${own.url}/caller/`, { testProgram: false, context });
  await eventually(async () => assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null), true));
  const manifest = await (await context.newCDPSession(page)).send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);

  await own.stop();
  await page.reload();
  await screenShown(page);
  await page.click(`.screen button[data-tag="${tag.startPause}"]`);
  await eventually(async () => assert.match(await numberShown(page), /^\d+$/), 5000);
  await eventually(async () => assert.equal((await shown(page)).images[tag.serverLink], 'wi-fi-off'), 5000);
  await eventually(async () => assert.equal(await page.evaluate(() => window.bankoCaller.wakeLockHeld()), true,
                                            'the screen stays on while calling'));
  await page.click(`.screen button[data-tag="${tag.startPause}"]`);
  await eventually(async () => assert.equal(await page.evaluate(() => window.bankoCaller.wakeLockHeld()), false));
});

test('at a phone\'s and a tablet\'s size the caller calls a game that the players\' page follows', async (t) => {
  for (const [viewport, seed] of [[phone, 21], [tablet, 22]]) {
    // Touched, as a tablet is.
    const page = await openCaller(t, browser, `${server.url}/caller/`, { viewport, seed, hasTouch: true });
    const gameNo = await gameNoOf(page);
    const players = await openPage(t, browser, `${server.url}/?game=${gameNo}`, { viewport: { width: 390, height: 844 } });
    await page.tap(`.screen button[data-tag="${tag.gameMode}"]`);
    await page.tap(`.screen button[data-tag="${tag.startPause}"]`);
    await drawn(page);
    assert.equal((await shown(page)).images[tag.startPause], 'BankoStart2');
    await advance(page);
    for (let i = 0; i < 5; i += 1) await advance(page, 17);
    const last = await numberShown(page);
    await eventually(async () => assert.equal((await shownGame(players)).last, last));
    assert.equal((await shownGame(players)).count, '6 af 90 numre');
    await screenshot(page, `web-caller-${viewport.width}x${viewport.height}`);
    await screenshot(players, `web-caller-${viewport.width}x${viewport.height}-players`);
  }
});

test('a browser without WebAssembly gets one line, not a blank page', async (t) => {
  const context = await browser.newContext({ locale: 'da-DK', viewport: phone });
  t.after(() => context.close());
  await context.addInitScript(() => { delete globalThis.WebAssembly; });
  const page = await context.newPage();
  await page.goto(`${server.url}/caller/`);
  await eventually(async () => assert.equal(await page.textContent('.page-line'),
                                            'Denne browser kan ikke køre banko-opråberen: den mangler WebAssembly.'));
  assert.equal(await page.isVisible('.page-line'), true);
  assert.equal(await page.$('.screen'), null);
});

test('a storage that refuses writes gets one line, and the calling goes on', async (t) => {
  const context = await browser.newContext({ locale: 'en-GB', viewport: phone, serviceWorkers: 'block' });
  await context.addInitScript(() => {
    Storage.prototype.setItem = () => { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  });
  const page = await openCaller(t, browser, `${server.url}/caller/`, { context });
  t.after(() => context.close());
  assert.equal(await page.textContent('.page-line'),
               'This browser does not keep the game: it is lost when the page is closed or reloaded.');
  await press(page, tag.startPause);
  await advance(page);
  assert.match(await numberShown(page), /^\d+$/);
});

test('a wrong secret turns the indicator off, and the calling goes on', async (t) => {
  const own = await startGameServer({ extraEnv: { BANKO_SECRET: 'the-halls-own-secret' } });
  t.after(() => own.close());
  const page = await openCaller(t, browser, `${own.url}/caller/`);
  await press(page, tag.startPause);
  await advance(page);
  assert.match(await numberShown(page), /^\d+$/);
  assert.equal((await shown(page)).images[tag.serverLink], 'wi-fi-off');
  const first = await numberShown(page);
  await advance(page, 17);
  assert.notEqual(await numberShown(page), first);
});

test('off the loopback the caller asks for the secret once, keeps it, and forgets it when told', async (t) => {
  const secret = 'hall-secret-7Q2';
  const own = await startGameServer({ extraEnv: { BANKO_SECRET: secret } });
  t.after(() => own.close());
  // A hall's address that is not this machine's loopback; plain http, so no service worker.
  const hall = await launchBrowser({ extraArgs: ['--host-resolver-rules=MAP hall.test 127.0.0.1'] });
  t.after(() => hall.close());
  const context = await hall.newContext({ locale: 'da-DK', viewport: phone, serviceWorkers: 'block' });
  t.after(() => context.close());
  const addresses = [];
  context.on('request', (request) => addresses.push(request.url()));
  const url = `http://hall.test:${own.port}/caller/`;
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('form.secret');
  assert.equal(await page.$('.screen'), null, 'the screen waits for the secret');
  const { violations } = await new AxeBuilder({ page }).analyze();
  assert.deepEqual(violations.map((v) => v.id), []);
  await page.fill('form.secret input', secret);
  await page.keyboard.press('Enter');
  await screenShown(page);
  await page.click(`.screen button[data-tag="${tag.startPause}"]`);
  await eventually(async () => assert.equal((await shown(page)).images[tag.serverLink], 'wi-fi-on'), 5000);

  await page.reload();
  await screenShown(page);
  assert.equal(await page.$('form.secret'), null, 'asked once');
  await page.click('button.forget');
  await page.locator('dialog.alert[open]').getByRole('button', { name: 'Glem' }).click();
  await page.waitForSelector('form.secret');
  assert.ok(addresses.every((address) => !address.includes(secret)), 'the secret is in no address');
});
