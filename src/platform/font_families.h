#pragma once
// The installed font families as the settings dialog lists them, and the other names a
// family goes by.
#include <QString>
#include <QStringList>

namespace glimmerfen {

// The toolkit names a family that several foundries provide once per foundry, as
// "Nimbus Sans [urw]", "Nimbus Sans [UKWN]"; such a name picks that foundry's styles
// only (a foundry may have nothing but an italic). Each family is kept once, under its
// plain name, at the place of its first appearance.
QStringList distinct_families(const QStringList& toolkit_families);

// The families of the screen, each once, under names the toolkit renders as themselves.
QStringList screen_font_names();

// The entry of `listed` for the installed family that `name` names exactly under any of
// its names (fontconfig knows a family under a name per language: "IPAGothic" is also
// "IPAゴシック"), or under a foundry-suffixed name as above; "" when it names none.
// "System", the stored default, names the desktop's Japanese face (below) when no family
// of that name is installed.
QString listed_family_named(const QString& name, const QStringList& listed);

// The desktop's face for Japanese text, as fontconfig chooses it for "sans-serif" in
// Japanese; "" without fontconfig's answer.
QString japanese_ui_family();

}  // namespace glimmerfen
