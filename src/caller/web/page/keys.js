// The desktop's keys on the page: Space, N, S, I, M, G, C, P, K, the card check's digits, Enter
// and Backspace, and Esc, each pressed through the caller's one button action; which button a key
// presses is the caller's rule (KeyPresses.h). While a field has the keyboard, what is typed goes
// into it, and only Esc and Enter are keys, as they are beside the desktop's line edit.

const backspace = 8;
const enter = 13;
const escape = 27;
const space = 32;

// The table's code of a key event (ButtonSpec.h: the character's code), or 0 for a key that is
// none of the caller's.
function codeOf(event) {
  switch (event.key) {
    case 'Escape': return escape;
    case 'Enter': return enter;
    case 'Backspace': return backspace;
    case ' ': return space;
    default:
  }
  return /^[a-z0-9]$/i.test(event.key) ? event.key.toUpperCase().charCodeAt(0) : 0;
}

// pressKey(code) returns whether a button was pressed; while blocked() holds (a dialog or a
// form is up) no key is the caller's.
export function listenForKeys({ pressKey, blocked }) {
  addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || event.isComposing || blocked()) return;
    const code = codeOf(event);
    if (!code) return;
    const target = event.target;
    const inField = target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
    if (inField && code !== escape && code !== enter) return;
    // Space or Enter on a button the keyboard has reached presses that button, as everywhere.
    if ((code === space || code === enter) && target instanceof HTMLButtonElement) return;
    // A held key presses once.
    if (event.repeat) return;
    if (pressKey(code)) event.preventDefault();
  });
}
