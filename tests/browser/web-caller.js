// The browser caller in chromium, for the tests: its page from the real banko-server, with the
// tests' build of its program put in (a clock the test moves, random numbers from a seed), and
// what it says and sends recorded.
import fs from 'node:fs';
import path from 'node:path';

import { env, eventually } from './browser.js';

export const phone = { width: 375, height: 667 };
export const tablet = { width: 768, height: 1024 };

// The page's program as the tests build it (build-web/test-program), served in place of the
// shipped one; everything else comes from the server.
async function useTestProgram(context) {
  const dir = env.webTestProgramDir;
  await context.route('**/caller/banko-caller.js', (route) =>
    route.fulfill({ contentType: 'text/javascript', body: fs.readFileSync(path.join(dir, 'banko-caller-test.js')) }));
  await context.route('**/caller/banko-caller-test.wasm', (route) =>
    route.fulfill({ contentType: 'application/wasm', body: fs.readFileSync(path.join(dir, 'banko-caller-test.wasm')) }));
}

// Before any script of the page: the seed, and a record of every utterance.
function recordOnPage(seed) {
  globalThis.bankoTestSeed = seed;
  globalThis.bankoSpoken = [];
  if (globalThis.speechSynthesis) {
    const speak = speechSynthesis.speak.bind(speechSynthesis);
    speechSynthesis.speak = (utterance) => {
      bankoSpoken.push(utterance.text);
      speak(utterance);
    };
  }
}

// The caller's posts to the game server, in the order sent (its worker sends them), per page.
const postsOf = new WeakMap();

// A fresh context (its own storage, a touch screen with `hasTouch`) with the caller open at `url`,
// its screen drawn. With `testProgram` (the default) the test moves the clock; service workers are kept out then, as
// they would serve the shipped program. Errors on the page fail the test when it ends.
export async function openCaller(t, browser, url, { viewport = phone, locale = 'da-DK', testProgram = true, seed = 1,
                                                  hasTouch = false, context: given } = {}) {
  const context = given ?? await browser.newContext({ locale, viewport, hasTouch,
                                                      serviceWorkers: testProgram ? 'block' : 'allow' });
  if (testProgram) {
    await useTestProgram(context);
    // A service worker would serve the shipped program, which no route reaches.
    if (given) {
      await context.addInitScript(() => {
        if (navigator.serviceWorker) navigator.serviceWorker.register = () => Promise.reject(new Error('no service worker in this test'));
      });
    }
  }
  await context.addInitScript(recordOnPage, seed);
  const page = await context.newPage();
  const posts = [];
  postsOf.set(page, posts);
  context.on('request', (request) => {
    const url = new URL(request.url());
    if (!url.pathname.startsWith('/Kuglesalen/Spille/')) return;
    posts.push({ endpoint: url.pathname.split('/').pop(), body: request.postData() ?? '' });
  });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  t.after(async () => {
    if (!given) await context.close();
    if (errors.length) throw new Error(`errors on the page: ${errors.join('; ')}`);
  });
  await page.goto(url);
  await screenShown(page);
  return page;
}

export const screenShown = (page) => page.waitForSelector('.screen button[data-tag="102"]');

// Waits until every request the caller sent has been answered and its answer taken.
export async function settled(page) {
  await eventually(async () => {
    if (await page.evaluate(() => window.bankoCaller.pendingRequests()) !== 0) throw new Error('requests under way');
  });
}

// Once the caller's requests have been answered and the screen drawn as it stands.
export async function drawn(page) {
  await settled(page);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

// `seconds` pass on the caller's clock, then its one-second timer fires; returns once drawn.
export async function advance(page, seconds = 1) {
  await page.evaluate((s) => window.bankoCaller.advanceTestClock(s), seconds);
  await drawn(page);
}

// A click on the button with that tag; returns once drawn.
export async function press(page, tag) {
  await page.click(`.screen button[data-tag="${tag}"]`);
  await drawn(page);
}

// What the screen shows: the labels' texts and the buttons' images, by tag.
export function shown(page) {
  return page.evaluate(() => {
    const out = { labels: {}, images: {} };
    for (const element of document.querySelectorAll('.screen [data-tag]')) {
      const tag = Number(element.dataset.tag);
      if (!tag) continue;
      if (element.classList.contains('label')) out.labels[tag] = element.textContent;
      if (element.tagName === 'BUTTON') out.images[tag] = element.querySelector('img').getAttribute('src').replace(/^artwork\/|\.svg$/g, '');
    }
    return out;
  });
}

// What the caller said, and the posts it sent ({endpoint, body}).
export async function recorded(page) {
  return { spoken: await page.evaluate(() => window.bankoSpoken), posts: postsOf.get(page) };
}
