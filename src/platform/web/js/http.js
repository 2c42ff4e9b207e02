// The HTTP client's page side: each request goes to a worker that fetches it from this page's own
// origin (http-worker.js), and each outcome is handed back to the caller (FetchHttpClient). A
// browser without module workers fetches on the page.
import { exchange } from './http-exchange.js';
import { handedText, withBytes } from './module-memory.js';

// The worker, or null where there is none; `onFailed` runs if it cannot start after all.
function startWorker(onOutcome, onFailed) {
  try {
    const worker = new Worker(new URL('./http-worker.js', import.meta.url), { type: 'module' });
    worker.onmessage = ({ data }) => onOutcome(data.id, data.outcome);
    worker.onerror = onFailed;
    return worker;
  } catch {
    return null;
  }
}

export function createHttp({ enter }) {
  let pending = 0;
  let serial = 0;
  const waiting = new Map();  // serial -> the caller's client and request id
  const deliver = (key, outcome) => {
    const { client, id } = waiting.get(key);
    waiting.delete(key);
    enter((module) => {
      const error = outcome.error === undefined ? 0 : handedText(module, outcome.error);
      withBytes(module, outcome.body ?? new Uint8Array(0), (pointer, length) =>
        module._bankoHttpDone(client, id, outcome.status ?? 0, error, pointer, length, outcome.body ? 1 : 0));
    });
    pending -= 1;
  };
  let worker;
  // A worker that could not load has run nothing: what waits goes on the page instead.
  const workerFailed = () => {
    worker = false;
    for (const [key, { request }] of waiting) exchange(request).then((outcome) => deliver(key, outcome));
  };
  return {
    // Requests sent whose outcome the caller has not yet taken, follow-ups included.
    pending: () => pending,
    send(client, id, url, method, headers, body, timeoutMs) {
      pending += 1;
      serial += 1;
      const key = serial;
      const request = { url, method, headers, body, timeoutMs };
      waiting.set(key, { client, id, request });
      worker ??= startWorker(deliver, workerFailed) ?? false;
      if (worker) worker.postMessage({ id: key, request: { ...request, body: body.slice() } });
      else exchange(request).then((outcome) => deliver(key, outcome));
    },
  };
}
