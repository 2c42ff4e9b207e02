// Alerts as a modal dialog in the page: a title, a message and one button per action, in order.
// Only an action closes it.

let serial = 0;

// Shows the dialog; onChosen(index) runs once the caller has chosen an action.
export function showDialog({ title, message, actions }, onChosen) {
  serial += 1;
  const dialog = document.createElement('dialog');
  dialog.className = 'alert';
  const heading = document.createElement('h2');
  heading.id = `alert-title-${serial}`;
  heading.textContent = title;
  const text = document.createElement('p');
  text.id = `alert-message-${serial}`;
  text.textContent = message;
  dialog.setAttribute('aria-labelledby', heading.id);
  dialog.setAttribute('aria-describedby', text.id);
  const row = document.createElement('div');
  row.className = 'actions';
  actions.forEach((name, index) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = name;
    button.addEventListener('click', () => {
      dialog.close();
      dialog.remove();
      onChosen(index);
    });
    row.append(button);
  });
  dialog.append(heading, text, row);
  dialog.addEventListener('cancel', (event) => event.preventDefault());
  document.body.append(dialog);
  dialog.showModal();
}

// Whether a dialog is up; the caller's keys wait for it.
export const dialogShown = () => document.querySelector('dialog.alert[open]') !== null;

export function createAlerts({ enter }) {
  return {
    present(presenter, id, alert) {
      showDialog(alert, (index) => enter((module) => module._bankoAlertChosen(presenter, id, index)));
    },
  };
}
