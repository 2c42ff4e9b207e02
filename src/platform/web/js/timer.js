// The repeating timer's page side: each timer runs in a dedicated worker (tick-worker.js), whose
// messages keep coming about once a second while the tab is hidden. Without workers, the page's
// own timer stands in.

export function createTimer({ enter }) {
  return {
    start(timer, id, intervalMs) {
      const fire = () => enter((module) => module._bankoTimerFired(timer, id));
      try {
        const worker = new Worker(new URL('./tick-worker.js', import.meta.url));
        worker.onmessage = fire;
        worker.postMessage(intervalMs);
      } catch {
        setInterval(fire, intervalMs);
      }
    },
  };
}
