// Key names as the tests write them (playwright's: "a", "Enter", "Shift+KeyY",
// "Control+h", "Alt+a", "F1") turned into what the W3C WebDriver actions of
// Firefox and WebKit send: a modifier chord and one key value each.

export const modifierNames = ["Control", "Shift", "Alt", "AltGraph", "Meta"];

// "Control+Shift+KeyV" to { modifiers: ["Control", "Shift"], key: "KeyV" };
// "+" and "Shift++" keep their plus.
export function parseChord(chord) {
  const modifiers = [];
  let rest = chord;
  for (;;) {
    const found = modifierNames.find((name) => rest.startsWith(`${name}+`) && rest.length > name.length + 1);
    if (!found) break;
    modifiers.push(found);
    rest = rest.slice(found.length + 1);
  }
  return { modifiers, key: rest };
}

// The WebDriver key table's code points for the keys that are no character.
const special = {
  Cancel: "\uE001", Help: "\uE002", Backspace: "\uE003", Tab: "\uE004", Clear: "\uE005",
  Enter: "\uE007", Shift: "\uE008", Control: "\uE009", Alt: "\uE00A", Pause: "\uE00B",
  Escape: "\uE00C", " ": " ", Space: " ", PageUp: "\uE00E", PageDown: "\uE00F", End: "\uE010",
  Home: "\uE011", ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014",
  ArrowDown: "\uE015", Insert: "\uE016", Delete: "\uE017", Meta: "\uE03D",
  // No key of the table is AltGraph: the right Alt is where a layout puts it.
  AltGraph: "\uE052", AltRight: "\uE052", ShiftRight: "\uE050", ControlRight: "\uE051",
};
for (let n = 1; n <= 12; n++) special[`F${n}`] = String.fromCodePoint(0xe031 + n - 1);

// A US keyboard's keys by their code, unshifted and shifted.
const usLayout = {
  Backquote: "`~", Minus: "-_", Equal: "=+", BracketLeft: "[{", BracketRight: "]}",
  Backslash: "\\|", Semicolon: ";:", Quote: "'\"", Comma: ",<", Period: ".>", Slash: "/?",
  Digit1: "1!", Digit2: "2@", Digit3: "3#", Digit4: "4$", Digit5: "5%", Digit6: "6^",
  Digit7: "7&", Digit8: "8*", Digit9: "9(", Digit0: "0)",
};

// The value WebDriver sends for `key`, with Shift held or not.
export function webDriverValue(key, shifted) {
  if (key in special) return special[key];
  const letter = /^Key([A-Z])$/.exec(key);
  if (letter) return shifted ? letter[1] : letter[1].toLowerCase();
  if (key in usLayout) return usLayout[key][shifted ? 1 : 0];
  if ([...key].length === 1) return key;
  throw new Error(`no WebDriver key for ${JSON.stringify(key)}`);
}
