// Debian's chromium, headless, driven by playwright-core; the tools the tests share.
import { chromium } from 'playwright-core';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

// The settings ctest hands the tests; reading one that is missing fails with its name.
const settings = {
  siteDir: process.env.BANKO_SITE_DIR,
  cardsCommand: process.env.BANKO_CARDS_COMMAND,
  serverCommand: process.env.BANKO_SERVER_COMMAND,
  zbarimg: process.env.BANKO_ZBARIMG,
  chromium: process.env.BANKO_CHROMIUM || '/usr/bin/chromium',
  artifactDir: process.env.BANKO_ARTIFACT_DIR,
  webTestProgramDir: process.env.BANKO_WEB_TEST_PROGRAM_DIR,
};
export const env = new Proxy(settings, {
  get(target, name) {
    if (!target[name]) throw new Error(`the browser tests need ${String(name)} (run them through ctest)`);
    return target[name];
  },
});

export const phone = { width: 390, height: 844 };
export const bigScreen = { width: 1920, height: 1080 };

// Playwright gives every launch a fresh profile folder of its own (it refuses a --user-data-dir
// in the arguments), so no test sees another's storage. `extraArgs` go to chromium as well.
export function launchBrowser({ extraArgs = [] } = {}) {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-dev-shm-usage', ...extraArgs];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium's sandbox refuses to run as root
  return chromium.launch({ executablePath: env.chromium, headless: true, args });
}

// Chromium as a process of the test's own, on a profile folder that outlives it, reached over the
// DevTools protocol: `kill()` ends it at once (SIGKILL), as a crash or a tablet's battery does,
// and a second launch on the same folder finds what the first one kept.
export async function launchOwnBrowser(profile) {
  const args = ['--headless=new', '--remote-debugging-port=0', `--user-data-dir=${profile}`, '--lang=da-DK', '--disable-gpu',
                '--no-first-run', '--disable-dev-shm-usage', '--disable-background-networking', 'about:blank'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const child = spawn(env.chromium, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const endpoint = await new Promise((resolve, reject) => {
    let output = '';
    child.stderr.setEncoding('utf8').on('data', (chunk) => {
      output += chunk;
      const match = /DevTools listening on (ws:\/\/\S+)/.exec(output);
      if (match) resolve(match[1]);
    });
    exited.then(() => reject(new Error(`chromium ended at start:\n${output}`)));
  });
  const browser = await chromium.connectOverCDP(endpoint);
  return {
    browser,
    context: browser.contexts()[0],
    kill: async () => {
      child.kill('SIGKILL');
      await exited;
    },
  };
}

// A fresh browser context (its own storage) with the page at `address` open; errors on the page
// fail the test `t` when it ends.
export async function openPage(t, browser, address, { locale = 'da-DK', viewport = phone } = {}) {
  const context = await browser.newContext({ locale, viewport });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  t.after(async () => {
    await context.close();
    if (errors.length) throw new Error(`errors on the page: ${errors.join('; ')}`);
  });
  await page.goto(address);
  return page;
}

// The cards of the given strips under a test key, as banko-cards --list writes them.
export function listCards(key, strips, firstStrip) {
  const out = execFileSync(env.cardsCommand, ['--list', '--strips', String(strips), '--first-strip', String(firstStrip)],
                           { env: { ...process.env, BANKO_CARD_KEY: key }, encoding: 'utf8' });
  return out.trim().split('\n').map((line) => JSON.parse(line));
}

// For the whole-path scripts: a Danish phone's players' page at `address`, following the game
// until `called` numbers are called.
export async function followUntilCalled(browser, address, gameNo, called) {
  const context = await browser.newContext({ locale: 'da-DK', viewport: phone });
  const page = await context.newPage();
  await page.goto(`${address}/?game=${gameNo}`);
  await eventually(async () => {
    if ((await shownGame(page)).count !== `${called} af 90 numre`) throw new Error(`not ${called} numbers called yet`);
  }, 30000);
  return page;
}

// Saves a screenshot of the page as build/artifacts/NAME.png; options go to Playwright's
// screenshot (fullPage: true for the whole page). Returns the file.
export async function screenshot(page, name, options = {}) {
  fs.mkdirSync(env.artifactDir, { recursive: true });
  const file = path.join(env.artifactDir, `${name}.png`);
  await page.screenshot({ ...options, path: file });
  return file;
}

// Adds a card on the players' page as a player does: serial, check code, the add button.
export async function addCard(page, serial, code) {
  await page.fill('[name="serial"]', serial);
  await page.fill('[name="code"]', code);
  await page.click('.add-card button');
}

// What zbarimg reads in a picture: the QR codes' texts, one a line.
export function readQrCodes(file) {
  try {
    return execFileSync(env.zbarimg, ['--quiet', '--raw', '-Sdisable', '-Sqrcode.enable', file],
                        { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim().split('\n');
  } catch {
    return [];  // zbarimg exits non-zero when it finds no code
  }
}

// Retries an async check (one that throws while it does not hold) until it passes or time is up.
export async function eventually(check, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      return await check();
    } catch (error) {
      if (Date.now() > end) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// What a page shows of the game, read from its parts.
export function shownGame(page) {
  return page.evaluate(() => {
    const part = (role) => document.querySelector(`[data-role="${role}"]`);
    const banner = part('connection');
    return {
      last: part('last-number').textContent,
      announced: part('announce').textContent,
      latest: [...part('latest').children].map((li) => Number(li.textContent)),
      count: part('count').textContent,
      board: [...document.querySelectorAll('.board .cell.called')].map((c) => Number(c.textContent)),
      ringed: [...document.querySelectorAll('.board .cell.last')].map((c) => Number(c.textContent)),
      status: part('status').hidden ? null : part('status').textContent,
      message: part('message').hidden ? null : part('message').textContent,
      banner: banner.hidden ? null : banner.textContent,
    };
  });
}
