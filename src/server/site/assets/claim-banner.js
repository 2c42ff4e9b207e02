// The big screen's word to the hall when a player calls BANKO: the caller's status
// "!!BANKO!! til Anna · 0012-3 · 1 række" shown large, with the server's verdict, for a few seconds.

const shownFor = 8000;
const shoutPrefix = '!!BANKO!! til ';

// The player and verdict of a status that reports a shout, or null.
export function claimInStatus(status) {
  const text = typeof status === 'string' ? status.trim() : '';
  return text.startsWith(shoutPrefix) && text.length > shoutPrefix.length ? text.slice(shoutPrefix.length) : null;
}

// see(status) with each state: a new shout shows the banner, and it hides itself again.
export function createClaimBanner(element, text) {
  let lastStatus = null;
  let timer = null;
  function see(status) {
    if (status === lastStatus) return;
    lastStatus = status;
    const claim = claimInStatus(status);
    if (claim === null) return;
    element.textContent = text.claimShown(claim);
    element.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(() => { element.hidden = true; }, shownFor);
  }
  return { see };
}
