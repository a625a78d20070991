/*
 * Turns a country code into the comma-separated languages kept for it, by a linear scan over a
 * table fixed at compile time. The row's text goes back unchanged as a fresh string, so order and
 * repeats pass through: "us" gives "en,es", and "in" ends in "sd,sd". The argument is not
 * normalised and no state is kept between calls, so the result depends on the argument alone. Code
 * that splits the list has to do so at commas, because a code such as "zh-cn" holds a hyphen.
 */
#include "localization/CountryToLang.h"

#include <string_view>

namespace {

// Both members are views, so a row owns no text. That works because the table's rows point at
// string literals, which live as long as the program; a row built from a temporary string would
// dangle.
struct Row {
    std::string_view country;
    // Codes are separated by a bare comma; a space after it would become part of the next code
    // when the list is split there. A code need not have a translation: "bo" lists "qu" and "ay",
    // which the translation table does not hold.
    std::string_view languages;
};

// Country code (ISO 3166-1, plus "tp", "an" and "xk") to the languages read there, most likely first.
constexpr Row kRows[] = {
    {"af", "fa"}, {"al", "sq,el"}, {"dz", "ar,fr"}, {"ad", "ca,fr,pt"}, {"ao", "pt,af"}, {"ag", "en"},
    {"ar", "es,en,it,de,fr"}, {"am", "hy,ru"}, {"au", "en"}, {"at", "de,sl,hr,hu"}, {"az", "az,ru,hy"},
    {"bs", "en,bi"}, {"bh", "ar,en,fa,ur"}, {"bd", "bn,en"}, {"bb", "en"}, {"by", "be,ru"}, {"be", "nl,fr,de"},
    {"bz", "en,es,de,ht"}, {"bj", "fr,yo"}, {"bt", "dz,ne"}, {"bo", "es,qu,ay"}, {"ba", "bs,hr,sr"},
    {"br", "pt,es,en,fr"}, {"bn", "ms,en,zh-cn"}, {"bg", "bg,tr,zh-cn"}, {"bf", "fr,af"}, {"bi", "fr,sw"},
    {"kh", "km,fr,en"}, {"cm", "fr,en"}, {"ca", "en,fr"}, {"cv", "pt"}, {"cf", "af,sg"}, {"td", "fr,ar"},
    {"cl", "es"}, {"cn", "zh-cn"}, {"co", "es"}, {"km", "ar,fr"}, {"cd", "fr"}, {"cg", "fr"}, {"cr", "es,en"},
    {"ci", "fr,af"}, {"hr", "hr,it,hu,cs,sk,de"}, {"cu", "es"}, {"cy", "el,tr,en"}, {"cz", "cs"},
    {"dk", "da,fo,kl,de,en"}, {"dj", "fr,ar,so,aa"}, {"dm", "en,fr"}, {"do", "es"}, {"tp", "pt"}, {"ec", "es,qu"},
    {"eg", "ar,en,fr"}, {"sv", "es"}, {"gq", "es,fr,en"}, {"er", "aa,ar"}, {"ee", "et,ru"}, {"et", "am,so,ar,en"},
    {"fj", "en,fj"}, {"fi", "fi,sv,ru"}, {"fr", "fr"}, {"ga", "fr"}, {"gm", "en"}, {"ge", "ka,ru,hy"}, {"de", "de"},
    {"gh", "en,af"}, {"gr", "el,en,fr"}, {"gd", "en,fr"}, {"gt", "es"}, {"gn", "fr"}, {"gw", "pt,af"},
    {"gy", "en,bi,hi,ur"}, {"ht", "fr,bi"}, {"hn", "es,en"}, {"hu", "hu,en"}, {"is", "is,en,de"},
    {"in", "hi,en,bn,gu,ks,ml,mr,or,pa,ta,te,ur,kn,as,sa,sd,sd"}, {"id", "id,en,nl"}, {"ir", "fa,tk,ku,ar,tr"},
    {"iq", "ar,ku,hy"}, {"ie", "en,ga"}, {"il", "iw,en,ar,ru"}, {"it", "it,de,fr,sl"}, {"jm", "en,bi"},
    {"jp", "ja"}, {"jo", "ar,en"}, {"kz", "kk,ru"}, {"ke", "en,sw"}, {"ki", "en"}, {"kp", "ko,en"}, {"kr", "ko,en"},
    {"xk", "sq,sr,bs,tr"}, {"kw", "ar,en"}, {"kg", "ky,ru"}, {"la", "lo,fr,en"}, {"lv", "lv,ru,lt"},
    {"lb", "ar,fr,en,hy"}, {"ls", "en,st,zu,xh"}, {"lr", "en"}, {"ly", "ar,it,en"}, {"li", "de"},
    {"lt", "lt,ru,pl"}, {"lu", "fr,de"}, {"mk", "mk,sq,tr,sr"}, {"mg", "mg,fr"}, {"mw", "ny"},
    {"my", "mg,en,zh-cn,ta,te,ml"}, {"mv", "dv,en"}, {"ml", "fr,bm,af"}, {"mt", "mt,en"}, {"mh", "mh,en,ja"},
    {"mr", "ar,ff,fr,wo"}, {"mu", "en,bi,fr"}, {"mx", "es"}, {"fm", "en"}, {"md", "ro,ru,tr"}, {"mc", "fr,en,it"},
    {"mn", "mn,tk,ru"}, {"me", "sr"}, {"ma", "ar,fr"}, {"mz", "pt"}, {"mm", "my"}, {"na", "en,af,de"},
    {"nr", "na,en"}, {"np", "ne,bh,en"}, {"nl", "nl,fy"}, {"an", "nl,fy"}, {"nz", "en"}, {"ni", "es,en"},
    {"ne", "fr,ha"}, {"ng", "en,yo"}, {"no", "no"}, {"om", "ar,en,ur"}, {"pk", "ur,en,sd,pa,ps"},
    {"pw", "en,tl,zh-cn,ja"}, {"pa", "es,en"}, {"pg", "en"}, {"py", "es,gn"}, {"pe", "es,qu,ay"}, {"ph", "tl,en"},
    {"pl", "pl"}, {"pt", "pt"}, {"qa", "ar,en"}, {"ro", "ro,hu,de"}, {"ru", "ru"}, {"rw", "rw,fr,en,sw"},
    {"kn", "en"}, {"lc", "en,fr"}, {"vc", "en,fr"}, {"ws", "sm,en"}, {"sm", "it"}, {"st", "pt"}, {"sa", "ar"},
    {"sn", "fr,wo,ff"}, {"rs", "sr,ro,hu,sk,hr,sq"}, {"sc", "bi,en,fr"}, {"sl", "en,en,fr"},
    {"sg", "zh-cn,zh-tw,en,mg,ta"}, {"sk", "sk,hu,uk"}, {"si", "sl,sr,hr"}, {"sb", "en"}, {"so", "so,ar,en,it"},
    {"za", "zu,xh,af,en,tn,st,ts"}, {"ss", "en,ar"}, {"es", "es,ca,gl,eu"}, {"lk", "si,ta,en"}, {"sd", "ar,en"},
    {"sr", "nl,en,jv"}, {"sz", "en,ss"}, {"se", "sv,fi"}, {"ch", "de,fr,it,rm"}, {"sy", "ar,ku,hy,fr,en"},
    {"tw", "zh-tw,zh-cn"}, {"tj", "tg,ru"}, {"tz", "sw,en,ar"}, {"th", "th,en"}, {"tg", "fr,en"}, {"to", "en"},
    {"tt", "en,hi,fr,es,zh-cn"}, {"tn", "ar,fr"}, {"tr", "tr,ku"}, {"tm", "tk,ru,uz"}, {"tv", "en,sm"},
    {"ug", "en,ar,lg,ln,lu,nd,ng,nr,rn,sn,st,sw,ss,tn,ts,tw,ve,wo,xh,yo,zu,ak,bm,ny,ee,ff,hz,ig,ki,rw,kg,kj"},
    {"ua", "uk,ru,ro,pl,hu"}, {"ae", "ar,fa,en,hi,ur"}, {"gb", "en,cy,gd"}, {"us", "en,es"}, {"uy", "es"},
    {"uz", "uz,ru,tg"}, {"vu", "bi,en,fr"}, {"ve", "es"}, {"vn", "vi,en,fr,zh-cn,km"}, {"eh", "ar"}, {"ye", "ar"},
    {"zm", "en,to"}, {"zw", "en,sn,nd"},
};

} // namespace

std::string CountryToLang(const std::string& Country) {
    for (const Row& row : kRows) {
        // Length and bytes must both agree, so "usa" and "u" miss the "us" row. The first match
        // ends the scan, so a later row for the same country would have no effect. The string is
        // built explicitly because a view does not convert to one implicitly.
        if (row.country == Country) return std::string(row.languages);
    }
    // The empty argument ends here too, since no row has an empty country.
    return {};
}
