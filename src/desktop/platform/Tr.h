#pragma once
// The desktop's texts, from the core's catalogue, in the language the pupil chose.
#include <QString>
#include <QStringList>

#include <string_view>

#include "core/i18n/Catalogue.h"

namespace platform {

// The language every window speaks now; Japanese until a choice is made. Never taken from
// the system's locale: a classroom's machines are set up by the school, not the pupil.
i18n::Lang CurrentLang();
// Also puts Qt's own texts in that language, once the application exists.
void SetCurrentLang(i18n::Lang lang);

QString Tr(i18n::Lang lang, std::string_view key);
QString Tr(std::string_view key);
// Tr with {0} {1} … filled in.
QString Tr(std::string_view key, const QStringList& args);
// A menu's text with "&" before its access letter.
QString TrMenu(std::string_view key);

} // namespace platform
