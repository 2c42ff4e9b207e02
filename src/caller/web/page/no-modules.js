// A browser too old for the caller's scripts: one line instead of a blank page.
(function () {
  var line = document.querySelector('.page-line');
  line.textContent = 'Denne browser er for gammel til banko-opråberen. · This browser is too old for the banko caller.';
  line.hidden = false;
})();
