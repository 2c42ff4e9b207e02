// The desktop's keys on the page: Space, N, S, I, M, G, C, P and Esc, each pressed through the
// caller's one button action; which button a key presses is the caller's rule (KeyPresses.h).
// While the message field has the keyboard, what is typed goes into it and only Esc is a key.

const escape = 27;
const space = 32;

// The table's code of a key event, or 0 for a key that is none of the caller's.
function codeOf(event) {
  if (event.key === 'Escape') return escape;
  if (event.key === ' ') return space;
  return /^[a-z]$/i.test(event.key) ? event.key.toUpperCase().charCodeAt(0) : 0;
}

// pressKey(code) returns whether a button was pressed; while blocked() holds (a dialog or a
// form is up) no key is the caller's.
export function listenForKeys({ pressKey, blocked }) {
  addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing || blocked()) return;
    const code = codeOf(event);
    if (!code) return;
    const target = event.target;
    if (code !== escape && (target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement)) return;
    // Space on a button the keyboard has reached presses that button, as it does everywhere.
    if (code === space && target instanceof HTMLButtonElement) return;
    // A held key presses once.
    if (event.repeat) return;
    if (pressKey(code)) event.preventDefault();
  });
}
