// The pages' own texts in Danish, Norwegian and English: the players' page after the browser's
// languages, the big screen after the hall's.
// (The status and the message come from the caller, already in the hall's language.)

const danish = {
  pageTitle: 'Banko',
  tvTitle: 'Banko – storskærm',
  gameLabel: (gameNo) => `Spil ${gameNo}`,
  entryTitle: 'Følg et spil',
  entryHelp: 'Skriv spillets nummer. Det står på storskærmen og hos opråberen.',
  gameNumberLabel: 'Spilnummer',
  gameNumberInvalid: 'Spilnummeret er 6 cifre.',
  follow: 'Følg spillet',
  changeGame: 'Skift spil',
  lastNumber: 'Sidste nummer',
  noNumberYet: 'Intet nummer endnu',
  numberCalled: (n) => `Nummer ${n}`,
  calledCount: (count) => `${count} af 90 numre`,
  lastFive: 'Seneste numre',
  calledInOrder: (list) => `Råbt op i rækkefølge: ${list}`,
  noneCalled: 'Ingen numre råbt op endnu.',
  board: 'Tavlen',
  connecting: 'Forbinder …',
  connectionLost: 'Forbindelsen er tabt. Prøver igen …',
  waitingForGame: (gameNo) => `Spil ${gameNo} er ikke startet endnu. Siden venter på det.`,
  gameGone: 'Spillet er slut. Siden venter på et nyt spil.',
  myCards: 'Mine plader',
  noCards: 'Tilføj dine plader, så krydser siden dine numre af.',
  addCardTitle: 'Tilføj plade',
  serialLabel: 'Pladenummer',
  serialPlaceholder: '0012-3',
  codeLabel: 'Kode',
  codeHelp: 'Koden er de 4 tegn i rammen ved siden af pladenummeret.',
  addCard: 'Tilføj',
  adding: 'Henter …',
  removeCard: (serial) => `Fjern plade ${serial}`,
  serialInvalid: 'Pladenummeret står øverst på pladen, fx 0012-3.',
  codeInvalid: 'Koden er 4 tegn fra rammen på pladen.',
  cardNotFound: 'Pladen blev ikke fundet. Tjek nummer og kode.',
  cardsOff: 'Denne hal tjekker ikke plader på telefonen.',
  tooManyTries: 'For mange forsøg. Vent et minut, og prøv igen.',
  alreadyAdded: 'Den plade er allerede tilføjet.',
  addressCardAdded: (serial) => `Plade ${serial} er tilføjet til dine plader.`,
  addressCodeWrong: (serial) => `Koden passer ikke til plade ${serial}. Ingen plade er tilføjet.`,
  addressCardInvalid: 'Adressen nævner ingen plade. Ingen plade er tilføjet.',
  networkError: 'Ingen forbindelse til spillet. Prøv igen.',
  storageOff: 'Browseren kan ikke gemme pladerne; de er væk, når siden lukkes.',
  rowsDone: (rows) => ['', '1 række', '2 rækker', 'Fuld plade!'][rows],
  banko: 'BANKO!',
  claimTitle: 'Råb BANKO',
  nameLabel: 'Dit navn',
  nameInvalid: 'Skriv dit navn: højst 40 tegn og ingen & = % + ·.',
  whichCard: 'Hvilken plade?',
  noCard: 'Uden plade',
  send: 'Send BANKO',
  cancel: 'Fortryd',
  close: 'Luk',
  sending: 'Sender …',
  claimSent: 'Dit BANKO er sendt til opråberen.',
  claimTooMany: 'Du har råbt BANKO mange gange på kort tid. Vent et minut, og prøv igen.',
  claimNoGame: 'Spillet findes ikke mere. Tjek spilnummeret.',
  claimRefused: 'BANKO blev afvist. Tjek dit navn.',
  claimFailed: 'BANKO blev ikke sendt. Prøv igen.',
  qrAlt: 'QR-kode til spillernes side',
  qrCaption: 'Følg spillet på din telefon',
  claimShown: (claim) => `BANKO! ${claim}`,
};

const norwegian = {
  pageTitle: 'Banko',
  tvTitle: 'Banko – storskjerm',
  gameLabel: (gameNo) => `Spill ${gameNo}`,
  entryTitle: 'Følg et spill',
  entryHelp: 'Skriv inn spillnummeret. Det står på storskjermen og hos den som roper opp.',
  gameNumberLabel: 'Spillnummer',
  gameNumberInvalid: 'Spillnummeret har 6 sifre.',
  follow: 'Følg spillet',
  changeGame: 'Bytt spill',
  lastNumber: 'Siste tall',
  noNumberYet: 'Ingen tall ennå',
  numberCalled: (n) => `Tall ${n}`,
  calledCount: (count) => `${count} av 90 tall`,
  lastFive: 'Siste tall',
  calledInOrder: (list) => `Ropt opp i rekkefølge: ${list}`,
  noneCalled: 'Ingen tall ropt opp ennå.',
  board: 'Tavlen',
  connecting: 'Kobler til …',
  connectionLost: 'Forbindelsen er brutt. Prøver igjen …',
  waitingForGame: (gameNo) => `Spill ${gameNo} har ikke startet ennå. Siden venter på det.`,
  gameGone: 'Spillet er over. Siden venter på et nytt spill.',
  myCards: 'Mine plater',
  noCards: 'Legg til platene dine, så krysser siden av tallene dine.',
  addCardTitle: 'Legg til plate',
  serialLabel: 'Platenummer',
  serialPlaceholder: '0012-3',
  codeLabel: 'Kode',
  codeHelp: 'Koden er de 4 tegnene i rammen ved siden av platenummeret.',
  addCard: 'Legg til',
  adding: 'Henter …',
  removeCard: (serial) => `Fjern plate ${serial}`,
  serialInvalid: 'Platenummeret står øverst på platen, for eksempel 0012-3.',
  codeInvalid: 'Koden er 4 tegn fra rammen på platen.',
  cardNotFound: 'Fant ikke platen. Sjekk nummer og kode.',
  cardsOff: 'Denne hallen sjekker ikke plater på telefonen.',
  tooManyTries: 'For mange forsøk. Vent et minutt og prøv igjen.',
  alreadyAdded: 'Den platen er allerede lagt til.',
  addressCardAdded: (serial) => `Plate ${serial} er lagt til platene dine.`,
  addressCodeWrong: (serial) => `Koden passer ikke til plate ${serial}. Ingen plate er lagt til.`,
  addressCardInvalid: 'Adressen nevner ingen plate. Ingen plate er lagt til.',
  networkError: 'Ingen forbindelse til spillet. Prøv igjen.',
  storageOff: 'Nettleseren kan ikke lagre platene; de forsvinner når siden lukkes.',
  rowsDone: (rows) => ['', '1 rekke', '2 rekker', 'Full plate!'][rows],
  banko: 'BANKO!',
  claimTitle: 'Rop BANKO',
  nameLabel: 'Navnet ditt',
  nameInvalid: 'Skriv navnet ditt: høyst 40 tegn og ingen & = % + ·.',
  whichCard: 'Hvilken plate?',
  noCard: 'Uten plate',
  send: 'Send BANKO',
  cancel: 'Avbryt',
  close: 'Lukk',
  sending: 'Sender …',
  claimSent: 'BANKO er sendt til den som roper opp.',
  claimTooMany: 'Du har ropt BANKO mange ganger på kort tid. Vent et minutt og prøv igjen.',
  claimNoGame: 'Spillet finnes ikke lenger. Sjekk spillnummeret.',
  claimRefused: 'BANKO ble avvist. Sjekk navnet ditt.',
  claimFailed: 'BANKO ble ikke sendt. Prøv igjen.',
  qrAlt: 'QR-kode til spillernes side',
  qrCaption: 'Følg spillet på telefonen din',
  claimShown: (claim) => `BANKO! ${claim}`,
};

const english = {
  pageTitle: 'Banko',
  tvTitle: 'Banko – big screen',
  gameLabel: (gameNo) => `Game ${gameNo}`,
  entryTitle: 'Follow a game',
  entryHelp: 'Type the game number. It is on the big screen and with the caller.',
  gameNumberLabel: 'Game number',
  gameNumberInvalid: 'The game number has 6 digits.',
  follow: 'Follow the game',
  changeGame: 'Change game',
  lastNumber: 'Last number',
  noNumberYet: 'No number yet',
  numberCalled: (n) => `Number ${n}`,
  calledCount: (count) => `${count} of 90 numbers`,
  lastFive: 'Latest numbers',
  calledInOrder: (list) => `Called in order: ${list}`,
  noneCalled: 'No numbers called yet.',
  board: 'The board',
  connecting: 'Connecting …',
  connectionLost: 'Connection lost. Trying again …',
  waitingForGame: (gameNo) => `Game ${gameNo} has not started yet. This page waits for it.`,
  gameGone: 'The game is over. This page waits for a new game.',
  myCards: 'My cards',
  noCards: 'Add your cards and this page marks your numbers.',
  addCardTitle: 'Add a card',
  serialLabel: 'Card number',
  serialPlaceholder: '0012-3',
  codeLabel: 'Code',
  codeHelp: 'The code is the 4 characters in the box beside the card number.',
  addCard: 'Add',
  adding: 'Looking up …',
  removeCard: (serial) => `Remove card ${serial}`,
  serialInvalid: 'The card number is at the top of the card, e.g. 0012-3.',
  codeInvalid: 'The code is 4 characters from the box on the card.',
  cardNotFound: 'Card not found. Check the number and the code.',
  cardsOff: 'This hall does not check cards on the phone.',
  tooManyTries: 'Too many tries. Wait a minute and try again.',
  alreadyAdded: 'That card is already added.',
  addressCardAdded: (serial) => `Card ${serial} is added to your cards.`,
  addressCodeWrong: (serial) => `The code does not match card ${serial}. No card was added.`,
  addressCardInvalid: 'The address names no card. No card was added.',
  networkError: 'No connection to the game. Try again.',
  storageOff: 'This browser cannot keep your cards; they are gone when the page closes.',
  rowsDone: (rows) => ['', '1 row', '2 rows', 'Full house!'][rows],
  banko: 'BANKO!',
  claimTitle: 'Call BANKO',
  nameLabel: 'Your name',
  nameInvalid: 'Type your name: at most 40 characters and no & = % + ·.',
  whichCard: 'Which card?',
  noCard: 'No card',
  send: 'Send BANKO',
  cancel: 'Cancel',
  close: 'Close',
  sending: 'Sending …',
  claimSent: 'Your BANKO has gone to the caller.',
  claimTooMany: 'You have called BANKO many times just now. Wait a minute and try again.',
  claimNoGame: 'The game no longer exists. Check the game number.',
  claimRefused: 'BANKO was refused. Check your name.',
  claimFailed: 'BANKO was not sent. Try again.',
  qrAlt: 'QR code of the players\' page',
  qrCaption: 'Follow the game on your phone',
  claimShown: (claim) => `BANKO! ${claim}`,
};

const byLanguage = { da: danish, nb: norwegian, en: english };

// The first of the browser's languages that the pages speak; Danish, the hall's own, otherwise.
// Norwegian in any written form (nb, nn, no) gets the Bokmål texts.
export function chooseLanguage(languages) {
  for (const tag of languages) {
    const primary = String(tag).toLowerCase().split('-')[0];
    if (primary === 'da' || primary === 'en') return primary;
    if (primary === 'nb' || primary === 'nn' || primary === 'no') return 'nb';
  }
  return 'da';
}

// The big screen's: the language its address asks for (?lang=en), else the hall's, which the
// server writes into the page (<html lang>); Danish when neither is one the pages speak.
export function hallLanguage(search, pageLanguage) {
  const asked = new URLSearchParams(search).get('lang');
  for (const code of [asked, pageLanguage]) if (code && Object.hasOwn(byLanguage, code)) return code;
  return 'da';
}

// The big screen speaks for the hall; the players' page follows each phone.
const spokenForTheHall = document.documentElement.dataset.language === 'hall';
export const language = spokenForTheHall
  ? hallLanguage(location.search, document.documentElement.lang)
  : chooseLanguage(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'da']);
export const text = byLanguage[language];

// Fills the page's fixed texts: data-text="key" sets the text, data-placeholder="key" the
// placeholder.
export function applyTexts(root = document) {
  document.documentElement.lang = language;
  for (const element of root.querySelectorAll('[data-text]')) element.textContent = text[element.dataset.text];
  for (const element of root.querySelectorAll('[data-placeholder]')) element.placeholder = text[element.dataset.placeholder];
}
