// The page side of every platform service, as the caller's WebAssembly reaches it
// (Module.platform, src/platform/web). `enter(work)` is how a service calls back into the caller:
// it runs work(module) and lets the page draw what changed. The storage reads what it keeps in
// the background: `ready` resolves once it has, and the caller must not start before.
import { createAlerts } from './alerts.js';
import { createDevice } from './device.js';
import { createHttp } from './http.js';
import { createPrint } from './print.js';
import { createSound } from './sound.js';
import { createSpeech } from './speech.js';
import { openStorage } from './storage.js';
import { createTimer } from './timer.js';
import { createWakeLock } from './wake-lock.js';

export function createWebPlatform({ enter, onStorageRefused }) {
  const platform = {
    alerts: createAlerts({ enter }),
    device: createDevice(),
    http: createHttp({ enter }),
    // Work the caller posts runs once the current task has returned, in order.
    mainQueue: { schedule: (queue) => queueMicrotask(() => enter((module) => module._bankoMainQueueRun(queue))) },
    print: createPrint(),
    sound: createSound(),
    speech: createSpeech(),
    storage: null,
    timer: createTimer({ enter }),
    wakeLock: createWakeLock(),
  };
  platform.ready = openStorage({ onRefused: onStorageRefused }).then((storage) => { platform.storage = storage; });
  return platform;
}
