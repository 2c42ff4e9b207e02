// The HTTP client's page side: fetch to this page's own origin, with a transfer timeout, and each
// outcome handed back to the caller (FetchHttpClient).
import { handedText, withBytes } from './module-memory.js';

function joined(chunks, length) {
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

// { status, body } for a reply (its body present, maybe empty), { error, body } for a failure
// (body: what had arrived, or null).
async function exchange(url, method, headers, body, timeoutMs) {
  const target = new URL(url, location.href);
  if (target.origin !== location.origin) return { error: `not this page's server: ${target.origin}`, body: null };
  const abort = new AbortController();
  let timedOut = false;
  let timer = 0;
  // A transfer timeout: it starts again whenever bytes move.
  const rearm = () => {
    clearTimeout(timer);
    timer = setTimeout(() => {
      timedOut = true;
      abort.abort();
    }, timeoutMs);
  };
  const chunks = [];
  let received = 0;
  rearm();
  try {
    const reply = await fetch(target, {
      method,
      headers,
      body: body.length ? body : undefined,
      cache: 'default',
      credentials: 'same-origin',
      signal: abort.signal,
    });
    rearm();
    if (reply.body) {
      const reader = reply.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        received += value.length;
        rearm();
      }
    }
    return { status: reply.status, body: joined(chunks, received) };
  } catch (error) {
    return { error: timedOut ? 'timed out' : String(error?.message || error), body: received ? joined(chunks, received) : null };
  } finally {
    clearTimeout(timer);
  }
}

export function createHttp({ enter }) {
  let pending = 0;
  return {
    // Requests sent whose outcome the caller has not yet taken, follow-ups included.
    pending: () => pending,
    send(client, id, url, method, headers, body, timeoutMs) {
      pending += 1;
      exchange(url, method, headers, body, timeoutMs).then((outcome) => {
        enter((module) => {
          const error = outcome.error === undefined ? 0 : handedText(module, outcome.error);
          withBytes(module, outcome.body ?? new Uint8Array(0), (pointer, length) =>
            module._bankoHttpDone(client, id, outcome.status ?? 0, error, pointer, length, outcome.body ? 1 : 0));
        });
        pending -= 1;
      });
    },
  };
}
