// The Screen Wake Lock while calling: the browser lets it go whenever the page is hidden, so it is
// taken again each time the page shows while it is wanted. Browsers without it (plain http off
// this machine, older ones) leave the screen to dim as it will.

export function createWakeLock() {
  let wanted = false;
  let lock = null;
  const release = () => {
    lock?.release().catch(() => {});
    lock = null;
  };
  const take = async () => {
    if (!wanted || lock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
    try {
      const taken = await navigator.wakeLock.request('screen');
      lock = taken;
      taken.addEventListener('release', () => {
        if (lock === taken) lock = null;
      });
      if (!wanted) release();
    } catch {
      lock = null;
    }
  };
  document.addEventListener('visibilitychange', take);
  return {
    want(on) {
      wanted = on;
      if (on) take();
      else release();
    },
    held: () => lock !== null,
  };
}
