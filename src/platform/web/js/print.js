// The card document for the browser's own print: a form post with the callers' secret (never a
// link, which anyone could open) into a tab of its own, where the browser shows the document and
// its print button. Closing takes that tab away.

const tabName = 'banko-cards';

export function createPrint() {
  let tab = null;
  return {
    open(url, secret) {
      tab = window.open('', tabName);
      const form = document.createElement('form');
      form.method = 'post';
      form.action = url;
      form.target = tabName;
      form.hidden = true;
      const field = document.createElement('input');
      field.type = 'hidden';
      field.name = 'secretWord';
      field.value = secret;
      form.append(field);
      document.body.append(form);
      form.submit();
      form.remove();
    },
    close() {
      tab?.close();
      tab = null;
    },
  };
}
