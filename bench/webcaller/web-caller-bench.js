// The browser caller's three figures (web-caller-bench.sh runs it):
//   transfer: every file the page loads or keeps for offline use, gzipped (-9) and as sent;
//   first frame: navigation to the first frame of the caller's screen, in a fresh browser
//     context each time (no cache, no service worker), median and worst of RUNS;
//   busy: the main thread's task time over CALL_SECONDS of calling at 6 s between numbers, as
//     chromium's own Performance.getMetrics counts it, as a share of the time.
// Usage: node web-caller-bench.js URL
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchBrowser } from '../../tests/browser/browser.js';

const base = process.argv[2];
const runs = Number(process.env.RUNS ?? 10);
const callSeconds = Number(process.env.CALL_SECONDS ?? 60);
const screenshots = process.env.SCREENSHOTS;
const phone = { width: 375, height: 667 };
const tablet = { width: 768, height: 1024 };
const page = `${base}/caller/`;

async function transfer() {
  const worker = await (await fetch(`${page}sw.js`)).text();
  const files = ['sw.js', ...JSON.parse(`[${/const files = \[([^\]]*)\]/s.exec(worker)[1]}]`)];
  let raw = 0;
  let gzipped = 0;
  for (const file of files) {
    const reply = await fetch(new URL(file, page));
    if (!reply.ok) throw new Error(`${file}: ${reply.status}`);
    const bytes = Buffer.from(await reply.arrayBuffer());
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  return { files: files.length, raw, gzipped };
}

// Before the page's own scripts: when the caller's screen was first drawn, the start of the next
// frame marks it as shown.
function watchFirstFrame() {
  new PerformanceObserver((list) => {
    if (!list.getEntriesByName('banko-first-frame').length) return;
    requestAnimationFrame(() => { globalThis.bankoFirstFrameShown = performance.now(); });
  }).observe({ type: 'mark' });
}

// Per load: the first frame that shows the caller (the page paints nothing before it on the
// loopback, so the browser's first contentful paint is it), and the start of the frame after
// the screen's first drawing, a bound from above.
async function firstFrames(browser) {
  const paints = [];
  const shown = [];
  for (let i = 0; i < runs; i += 1) {
    const context = await browser.newContext({ viewport: tablet, locale: 'da-DK', serviceWorkers: 'block' });
    await context.addInitScript(watchFirstFrame);
    const tab = await context.newPage();
    await tab.goto(page);
    await tab.waitForFunction(() => globalThis.bankoFirstFrameShown !== undefined &&
                                    performance.getEntriesByName('first-contentful-paint').length > 0);
    paints.push(await tab.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0].startTime));
    shown.push(await tab.evaluate(() => globalThis.bankoFirstFrameShown));
    await context.close();
  }
  const summary = (times) => {
    times.sort((a, b) => a - b);
    return { median: times[Math.floor(times.length / 2)], worst: times.at(-1) };
  };
  return { paint: summary(paints), shown: summary(shown) };
}

async function pressTag(tab, tag) {
  await tab.click(`.screen button[data-tag="${tag}"]`);
}

async function busyWhileCalling(browser) {
  const context = await browser.newContext({ viewport: tablet, locale: 'da-DK' });
  const tab = await context.newPage();
  await tab.goto(page);
  await tab.waitForSelector('.screen button[data-tag="102"]');
  await pressTag(tab, 106);
  await pressTag(tab, 602);
  await pressTag(tab, 102);
  const cdp = await context.newCDPSession(tab);
  await cdp.send('Performance.enable', { timeDomain: 'timeTicks' });
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  await tab.waitForTimeout(callSeconds * 1000);
  const after = await metric();
  const called = 90 - Number((await tab.textContent('.screen [data-tag="3"]')).replace(/\D/g, ''));
  await context.close();
  return { share: (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp), called };
}

// The caller at a phone's and a tablet's size, each calling a game of its own that a players'
// page follows.
async function showOnDevices(browser) {
  fs.mkdirSync(screenshots, { recursive: true });
  for (const viewport of [phone, tablet]) {
    const context = await browser.newContext({ viewport, locale: 'da-DK' });
    const tab = await context.newPage();
    await tab.goto(page);
    await tab.waitForSelector('.screen button[data-tag="102"]');
    const gameNo = (await tab.textContent('.screen [data-tag="4"]')).replace(/\D/g, '');
    await pressTag(tab, 106);
    await pressTag(tab, 602);
    await pressTag(tab, 108);
    await pressTag(tab, 102);
    const players = await context.newPage();
    await players.setViewportSize({ width: 390, height: 844 });
    await players.goto(`${base}/?game=${gameNo}`);
    await tab.waitForTimeout(16000);
    const size = `${viewport.width}x${viewport.height}`;
    await tab.screenshot({ path: path.join(screenshots, `run-sh-caller-${size}.png`) });
    await players.screenshot({ path: path.join(screenshots, `run-sh-players-${size}.png`) });
    const last = await tab.textContent('.screen [data-tag="2"]');
    const followed = await players.textContent('[data-role="last-number"]');
    console.log(`${size}: game ${gameNo}, last number ${last}; the players' page shows ${followed}`);
    await context.close();
  }
}

const browser = await launchBrowser();
try {
  const size = await transfer();
  console.log(`transfer: ${(size.gzipped / 1000).toFixed(1)} kB gzipped, ${(size.raw / 1000).toFixed(1)} kB as sent, ${size.files} files`);
  const frames = await firstFrames(browser);
  console.log(`first frame: median ${frames.paint.median.toFixed(0)} ms, worst ${frames.paint.worst.toFixed(0)} ms after navigation ` +
              `(first contentful paint; the frame after the screen's first drawing: median ${frames.shown.median.toFixed(0)} ms, ` +
              `worst ${frames.shown.worst.toFixed(0)} ms; ${runs} fresh loads)`);
  const busy = await busyWhileCalling(browser);
  console.log(`main thread busy: ${(busy.share * 100).toFixed(2)} % of ${callSeconds} s of calling (${busy.called} numbers called)`);
  if (screenshots) await showOnDevices(browser);
} finally {
  await browser.close();
}
