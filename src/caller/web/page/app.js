// The browser caller's page: checks what the browser can do, gets the hall's secret, loads the
// caller's WebAssembly with the page's platform (src/platform/web/js), then draws the view tree
// and hands presses, keys and typing back. Every rule of the game is in the WebAssembly, the
// same C++ the desktop caller runs.
import { dialogShown, showDialog } from './alerts.js';
import { listenForKeys } from './keys.js';
import { withText } from './module-memory.js';
import { createWebPlatform } from './platform.js';
import { createRenderer } from './renderer.js';
import { hallSecret, offerToForget } from './secret.js';
import { storageTakesWrites } from './storage.js';
import { pageTexts } from './texts.js';

const texts = pageTexts();
const container = document.getElementById('caller');

// One clear line at the top of the page.
function showLine(text) {
  const line = document.querySelector('.page-line');
  line.textContent = text;
  line.hidden = false;
}

// Two pages of the caller in one browser would call the same game twice over; the first one
// holds the lock for as long as it is open. Browsers without Web Locks (plain http off this
// machine) do without.
function onlyPage() {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    navigator.locks.request('banko-caller', { ifAvailable: true }, (lock) => {
      resolve(lock !== null);
      return lock ? new Promise(() => {}) : undefined;
    });
  });
}

// Installing and opening offline need a secure page (https, or this machine's own server).
function registerServiceWorker() {
  if (!('serviceWorker' in navigator) || !isSecureContext) return;
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn('no offline copy:', error.message));
}

let module = null;
let renderer = null;
// How the page and its platform call into the caller: the work, then a frame for what changed.
function enter(work) {
  if (!module) return undefined;
  const result = work(module);
  renderer?.requestFrame();
  return result;
}

async function start() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showLine(texts.noWebAssembly);
    return;
  }
  // The program compiles while the lock is taken, the storage read and the secret asked for;
  // nothing of the caller runs before all three.
  const alone = onlyPage();
  const platform = createWebPlatform({ enter, onStorageRefused: () => showLine(texts.storageRefused) });
  const loading = import('./banko-caller.js').then(({ default: create }) => create({ platform }));
  loading.catch(() => {});  // reported below, once the secret is in
  if (!(await alone)) {
    showLine(texts.otherTab);
    return;
  }
  if (!storageTakesWrites()) showLine(texts.storageRefused);
  const secret = await hallSecret(container, texts);
  await platform.ready;
  module = await loading;

  const treeText = (toDraw) => module.UTF8ToString(module._bankoViewTree(toDraw));
  const viewTree = () => JSON.parse(treeText(0));
  renderer = createRenderer({
    container,
    // Only a tree that differs from the one drawn last.
    pull: () => {
      const text = treeText(1);
      return text ? JSON.parse(text) : null;
    },
    press: (tag) => enter((m) => m._bankoPress(tag)),
    typed: (id, text) => withText(module, text, (pointer) => module._bankoSetFieldText(id, pointer)),
    onFirstFrame: () => performance.mark('banko-first-frame'),
  });
  withText(module, location.origin, (origin) => withText(module, secret, (hall) => module._bankoStart(origin, hall)));
  renderer.drawNow();

  listenForKeys({ pressKey: (code) => enter((m) => m._bankoPressKey(code)) === 1, blocked: dialogShown });
  offerToForget(texts, showDialog);
  registerServiceWorker();

  // What tests and benchmarks read of a running page; nothing here changes the game.
  window.bankoCaller = Object.freeze({
    viewTree,
    pendingRequests: () => platform.http.pending(),
    wakeLockHeld: () => platform.wakeLock.held(),
    // Only the tests' build has a clock to move.
    advanceTestClock: module._bankoTestAdvance ? (seconds) => enter((m) => m._bankoTestAdvance(seconds)) : undefined,
  });
}

start().catch((error) => showLine(`${texts.loadFailed}: ${error?.message ?? error}`));
