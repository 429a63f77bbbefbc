#include "parents_text.h"

#include <array>
#include <map>

namespace hostcommon {
namespace {

using Row = std::array<const char*, size_t(ParentsText::Count)>;

const std::map<std::string, Row>& table() {
    static const std::map<std::string, Row> t = {
        {"en", {"Grown-ups: tap the largest number", "Parents", "Back to the game", "Play %s more minutes", "Quit",
                "Loudness", "Play time", "Off", "min", "Full screen", "Window", "Lock: off", "Lock: on",
                "Grown-ups: hold the top left corner for 3 seconds",
                "To keep a child in the app: screen pinning on Android, Guided Access on iPad"}},
        {"ru", {"Для взрослых: нажмите самое большое число", "Родителям", "Вернуться в игру",
                "Играть ещё %s мин", "Выйти", "Громкость", "Время игры", "Нет", "мин", "Во весь экран", "В окне",
                "Замок: выкл.", "Замок: вкл.", "Взрослым: удерживайте левый верхний угол 3 секунды",
                "Чтобы ребёнок не вышел из игры: закрепление экрана на Android, гид-доступ на iPad"}},
        {"es", {"Adultos: toquen el número mayor", "Padres", "Volver al juego", "Jugar %s minutos más", "Salir",
                "Volumen", "Tiempo de juego", "No", "min", "Pantalla completa", "Ventana", "Bloqueo: no",
                "Bloqueo: sí", "Adultos: mantengan pulsada la esquina superior izquierda 3 segundos",
                "Para que no salga del juego: fijar pantalla en Android, Acceso Guiado en iPad"}},
    };
    return t;
}

}  // namespace

std::string parentsText(ParentsText id, const std::string& language) {
    auto it = table().find(language);
    if (it == table().end()) it = table().find("en");
    return it->second[size_t(id)];
}

}  // namespace hostcommon
