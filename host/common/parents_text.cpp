/*
 * Supplies the parents' layer with its fixed texts and spells numbers in words, both from tables
 * keyed by language code. Each lookup falls back to the English entry when the language has none,
 * so "en" must stay in both tables. A number is built from its hundreds, then either one ready
 * word for the rest or a ten and a one joined the language's way.
 */
#include "parents_text.h"

#include <algorithm>
#include <array>
#include <map>

namespace hostcommon {
namespace {

using Row = std::array<const char*, size_t(ParentsText::Count)>;

const std::map<std::string, Row>& table() {
    // Each row follows the order of ParentsText, since the enum value is the index. A new text
    // needs its place in every row: one left out at the end becomes a null pointer, and one left
    // out in the middle shifts the texts after it. The play-more text is used as a printf format
    // with one string argument, so it must keep its single %s and have no other bare percent sign.
    static const std::map<std::string, Row> t = {
        {"en", {"Grown-ups: type this number", "Parents", "Back to the game", "Play %s more minutes", "Quit",
                "Loudness", "Play time", "Off", "min", "Full screen", "Window", "Lock: off", "Lock: on",
                "Grown-ups: hold the top left corner with one finger for 3 seconds",
                "To keep a child in the app: screen pinning on Android, Guided Access on iPad"}},
        {"ru", {"Для взрослых: наберите это число", "Родителям", "Вернуться в игру",
                "Играть ещё %s мин", "Выйти", "Громкость", "Время игры", "Нет", "мин", "Во весь экран", "В окне",
                "Замок: выкл.", "Замок: вкл.", "Взрослым: удерживайте левый верхний угол одним пальцем 3 секунды",
                "Чтобы ребёнок не вышел из игры: закрепление экрана на Android, гид-доступ на iPad"}},
        {"es", {"Adultos: escriban este número", "Padres", "Volver al juego", "Jugar %s minutos más", "Salir",
                "Volumen", "Tiempo de juego", "No", "min", "Pantalla completa", "Ventana", "Bloqueo: no",
                "Bloqueo: sí", "Adultos: mantengan pulsada la esquina superior izquierda con un dedo 3 segundos",
                "Para que no salga del juego: fijar pantalla en Android, Acceso Guiado en iPad"}},
    };
    return t;
}

// Each language's words: ones (0 to 19, or to 29 where those are one word), tens from twenty,
// hundreds, and how the parts join.
struct NumberWords {
    // Words left out of the list are null, which is how the spelling code knows to build the
    // number from tens and ones: English and Russian stop at 19, Spanish at 29.
    std::array<const char*, 30> small;   // nullptr past the last one-word number
    std::array<const char*, 10> tens;    // [2] twenty .. [9] ninety
    std::array<const char*, 10> hundreds;
    const char* tensJoin;                // between tens and ones: "-" or " y "
    const char* exactHundred;            // a hundred on its own, where it differs ("cien")
};

const std::map<std::string, NumberWords>& numberWords() {
    static const std::map<std::string, NumberWords> w = {
        {"en", {{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
                 "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"},
                {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"},
                {"", "one hundred", "two hundred", "three hundred", "four hundred", "five hundred", "six hundred",
                 "seven hundred", "eight hundred", "nine hundred"},
                "-", nullptr}},
        {"ru", {{"ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять", "десять",
                 "одиннадцать", "двенадцать", "тринадцать", "четырнадцать", "пятнадцать", "шестнадцать",
                 "семнадцать", "восемнадцать", "девятнадцать"},
                {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят",
                 "девяносто"},
                {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот", "восемьсот",
                 "девятьсот"},
                " ", nullptr}},
        {"es", {{"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez", "once",
                 "doce", "trece", "catorce", "quince", "dieciséis", "diecisiete", "dieciocho", "diecinueve",
                 "veinte", "veintiuno", "veintidós", "veintitrés", "veinticuatro", "veinticinco", "veintiséis",
                 "veintisiete", "veintiocho", "veintinueve"},
                {"", "", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa"},
                {"", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos", "seiscientos",
                 "setecientos", "ochocientos", "novecientos"},
                " y ", "cien"}},
    };
    return w;
}

}  // namespace

std::string numberInWords(int n, const std::string& language) {
    // The code must match exactly: "es-MX" finds nothing here and gets English.
    auto it = numberWords().find(language);
    if (it == numberWords().end()) it = numberWords().find("en");
    const NumberWords& w = it->second;
    // Keeps the hundreds index within the table: 1000 is spelled as 999, and a negative number as
    // zero.
    n = std::clamp(n, 0, 999);
    // Spanish says "cien" for 100 but "ciento uno" for 101, so the exact hundred is caught before
    // the hundreds table is used.
    if (n == 100 && w.exactHundred) return w.exactHundred;
    std::string out = n >= 100 ? w.hundreds[size_t(n / 100)] : "";
    int rest = n % 100;
    // A round hundred ends here, so 300 gets no trailing space or "zero"; the zero word is used
    // for 0 alone.
    if (rest == 0) return n == 0 ? w.small[0] : out;
    if (!out.empty()) out += " ";
    // Spanish 125 ends here as "ciento veinticinco"; English finds null at 25 and goes on to
    // "twenty" and "five".
    if (rest < int(w.small.size()) && w.small[size_t(rest)]) return out + w.small[size_t(rest)];
    out += w.tens[size_t(rest / 10)];
    // English 472 has the rest 72, so "seventy", "-" and "two" follow "four hundred "; Spanish
    // joins the same parts as "setenta y dos". For 470 the ones are 0 and no joiner is added.
    if (rest % 10) out += w.tensJoin + std::string(w.small[size_t(rest % 10)]);
    return out;
}

std::string parentsText(ParentsText id, const std::string& language) {
    auto it = table().find(language);
    if (it == table().end()) it = table().find("en");
    // The index is not checked: Count is the row's size, not a text, and must not be passed.
    return it->second[size_t(id)];
}

}  // namespace hostcommon
