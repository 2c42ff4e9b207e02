// The game a page follows: taken from ?game=NNNNNN, or typed into the page's entry form.

export function isGameNumber(value) {
  return /^[0-9]{6}$/.test(value);
}

// Where the page's hall puts its players' addresses: "/h/kuglesalen" on a hall's page, "" on the
// server's own. Every request of the page goes below it, so that it reads its own hall's games.
export function hallPrefix(pathname = location.pathname) {
  const hall = /^\/h\/[a-z0-9-]{2,32}(?=\/)/.exec(pathname);
  return hall ? hall[0] : '';
}

// The six-digit game number in the address, or null.
export function gameNumberFromAddress(search = location.search) {
  const value = new URLSearchParams(search).get('game');
  return value !== null && isGameNumber(value.trim()) ? value.trim() : null;
}

// Wires the entry form: a valid number reloads the page with ?game=NNNNNN, anything else shows
// the error under the field.
export function wireGameNumberForm(form, { invalidText }) {
  const input = form.querySelector('input');
  const error = form.querySelector('[data-role="entry-error"]');
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const value = input.value.replace(/\s+/g, '');
    if (!isGameNumber(value)) {
      error.textContent = invalidText;
      input.setAttribute('aria-invalid', 'true');
      input.focus();
      return;
    }
    // Whatever else the address says (the big screen's language) stays.
    const parameters = new URLSearchParams(location.search);
    parameters.set('game', value);
    location.search = '?' + parameters.toString();
  });
}
