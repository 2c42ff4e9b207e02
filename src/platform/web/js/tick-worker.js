// The repeating timer's worker: browsers slow a hidden tab's own timers, not a worker's. Told an
// interval in milliseconds, it sends a message at each.
onmessage = (event) => {
  setInterval(() => postMessage(0), event.data);
};
