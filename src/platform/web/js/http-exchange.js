// One request by fetch to the page's own origin, with a transfer timeout: shared by the HTTP
// client's worker (http-worker.js) and the page, where a browser has no module workers.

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
export async function exchange({ url, method, headers, body, timeoutMs }) {
  const target = new URL(url, self.location.href);
  if (target.origin !== self.location.origin) return { error: `not this page's server: ${target.origin}`, body: null };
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
