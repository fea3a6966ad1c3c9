/*
 * Reduces the toolkit's font families to one plain name each and finds which listed entry a given
 * name means. A lookup tries the plain name in the list first, then the other names fontconfig has
 * for the same family, and last, for "System" alone, the Japanese face fontconfig picks. Nothing
 * is kept between calls: a lookup that the list does not settle asks fontconfig afresh.
 */
#include "font_families.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <QSet>
#include <memory>

namespace glimmerfen {
namespace {

// "Nimbus Sans [urw]" -> "Nimbus Sans"; a name without such a suffix stays.
QString without_foundry(const QString& name) {
    if (!name.endsWith(QLatin1Char(']'))) return name;
    // In "Nimbus Sans [urw]" the last " [" is at 11, so the first 11 characters stay. A name
    // without " [", or with it at 0, is kept whole, never cut to nothing.
    const qsizetype open = name.lastIndexOf(QStringLiteral(" ["));
    return open > 0 ? name.left(open) : name;
}

// Every name of every installed family, one list per family.
QList<QStringList> fontconfig_family_names() {
    QList<QStringList> families;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> any(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> family_only(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                            FcObjectSetDestroy);
    if (!any || !family_only) return families;
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(FcFontList(nullptr, any.get(), family_only.get()),
                                                                  FcFontSetDestroy);
    if (!fonts) return families;
    for (int i = 0; i < fonts->nfont; ++i) {
        QStringList names;
        FcChar8* name = nullptr;
        // The first index without a name ends the loop. The strings belong to the font set, so
        // they are copied before it is destroyed.
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n)
            names << QString::fromUtf8(reinterpret_cast<const char*>(name));
        if (!names.isEmpty()) families << names;
    }
    return families;
}

}  // namespace

QStringList distinct_families(const QStringList& toolkit_families) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& family : toolkit_families) {
        const QString plain = without_foundry(family);
        if (seen.contains(plain)) continue;
        seen.insert(plain);
        out << plain;
    }
    return out;
}

QStringList screen_font_names() { return distinct_families(QFontDatabase::families()); }

QString listed_family_named(const QString& name, const QStringList& listed) {
    if (name.isEmpty()) return {};
    const QString plain = without_foundry(name);
    if (listed.contains(plain)) return plain;
    const QList<QStringList> families = fontconfig_family_names();
    for (const QStringList& names : families) {
        if (!names.contains(plain)) continue;
        for (const QString& other : names)
            if (listed.contains(other)) return other;
    }
    // The original platform's name for its own face, which no font here is called.
    if (name == QLatin1String("System")) {
        // The second lookup cannot recurse again, as its name is not "System"; it turns
        // fontconfig's first name for the face into the one the list uses.
        const QString desktop = japanese_ui_family();
        if (!desktop.isEmpty() && desktop != name) return listed_family_named(desktop, listed);
    }
    return {};
}

QString japanese_ui_family() {
    using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
    Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja")), FcPatternDestroy);
    if (!wanted) return {};
    // Both substitutions must come before FcFontMatch: they add the configured families for
    // "sans-serif" and the defaults that matching relies on.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    Pattern found(FcFontMatch(nullptr, wanted.get(), &result), FcPatternDestroy);
    FcChar8* family = nullptr;
    if (!found || FcPatternGetString(found.get(), FC_FAMILY, 0, &family) != FcResultMatch) return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(family));
}

}  // namespace glimmerfen
