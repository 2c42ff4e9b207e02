// The page's own lines, around the caller's screen, in the caller's three languages. What the
// caller says and shows is in its text table.

const texts = {
  da: {
    noWebAssembly: 'Denne browser kan ikke køre banko-opråberen: den mangler WebAssembly.',
    storageRefused: 'Browseren gemmer ikke spillet: det går tabt, hvis siden lukkes eller indlæses igen.',
    loadFailed: 'Banko-opråberen kunne ikke indlæses',
    otherTab: 'Banko-opråberen er allerede åben i en anden fane i denne browser.',
    secretTitle: 'Hallens hemmelighed',
    secretText: 'Skriv den hemmelighed, som spilserveren er sat op med. Den gemmes i denne browser.',
    secretLabel: 'Hemmelighed',
    secretKeep: 'Gem',
    forgetButton: 'Glem hallens hemmelighed',
    forgetQuestion: 'Skal denne browser glemme hallens hemmelighed? Den skal så skrives igen.',
    forget: 'Glem',
    keep: 'Behold',
  },
  nb: {
    noWebAssembly: 'Denne nettleseren kan ikke kjøre bankooppropet: den mangler WebAssembly.',
    storageRefused: 'Nettleseren lagrer ikke spillet: det går tapt hvis siden lukkes eller lastes på nytt.',
    loadFailed: 'Bankooppropet kunne ikke lastes',
    otherTab: 'Bankooppropet er allerede åpent i en annen fane i denne nettleseren.',
    secretTitle: 'Hallens hemmelighet',
    secretText: 'Skriv hemmeligheten spilltjeneren er satt opp med. Den lagres i denne nettleseren.',
    secretLabel: 'Hemmelighet',
    secretKeep: 'Lagre',
    forgetButton: 'Glem hallens hemmelighet',
    forgetQuestion: 'Skal denne nettleseren glemme hallens hemmelighet? Den må da skrives inn igjen.',
    forget: 'Glem',
    keep: 'Behold',
  },
  en: {
    noWebAssembly: 'This browser cannot run the banko caller: it has no WebAssembly.',
    storageRefused: 'This browser does not keep the game: it is lost when the page is closed or reloaded.',
    loadFailed: 'The banko caller could not be loaded',
    otherTab: 'The banko caller is already open in another tab of this browser.',
    secretTitle: "The hall's secret",
    secretText: 'Type the secret the game server is set up with. This browser keeps it.',
    secretLabel: 'Secret',
    secretKeep: 'Keep',
    forgetButton: "Forget the hall's secret",
    forgetQuestion: "Should this browser forget the hall's secret? It must then be typed again.",
    forget: 'Forget',
    keep: 'Keep',
  },
};

// The browser's first language chooses, as the caller's own texts do: Norwegian for "nb" (or
// "no"), English for "en", Danish for every other.
export function pageLanguage() {
  const code = (navigator.languages?.[0] || navigator.language || '').toLowerCase().split(/[-_]/)[0];
  if (code === 'en') return 'en';
  if (code === 'nb' || code === 'no') return 'nb';
  return 'da';
}

export const pageTexts = () => texts[pageLanguage()];
