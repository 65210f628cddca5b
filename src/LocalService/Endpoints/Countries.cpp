#include "LocalService/Service.h"

#include <QJsonArray>
#include <unicode/coll.h>
#include <unicode/locid.h>

namespace LocalService {

namespace {

/// Each region with its calling code.
constexpr char kCallingCodes[] =
    "AD376 AE971 AF93 AG1268 AI1264 AL355 AM374 AO244 AR54 AS1684 AT43 AU61 AW297 AZ994 BA387 BB1246 BD880 BE32 BF226 "
    "BG359 BH973 BI257 BJ229 BM1441 BN673 BO591 BR55 BS1242 BT975 BW267 BY375 BZ501 CA1 CD243 CF236 CG242 CH41 CI225 "
    "CK682 CL56 CM237 CN86 CO57 CR506 CU53 CV238 CW599 CY357 CZ420 DE49 DJ253 DK45 DM1767 DO1809 DZ213 EC593 EE372 "
    "EG20 ER291 ES34 ET251 FI358 FJ679 FK500 FM691 FO298 FR33 GA241 GB44 GD1473 GE995 GF594 GH233 GI350 GL299 GM220 "
    "GN224 GP590 GQ240 GR30 GT502 GU1671 GW245 GY592 HK852 HN504 HR385 HT509 HU36 ID62 IE353 IL972 IN91 IQ964 IR98 "
    "IS354 IT39 JM1876 JO962 JP81 KE254 KG996 KH855 KI686 KM269 KN1869 KP850 KR82 KW965 KY1345 KZ7 LA856 LB961 LC1758 "
    "LI423 LK94 LR231 LS266 LT370 LU352 LV371 LY218 MA212 MC377 MD373 ME382 MG261 MH692 MK389 ML223 MM95 MN976 MO853 "
    "MP1670 MQ596 MR222 MS1664 MT356 MU230 MV960 MW265 MX52 MY60 MZ258 NA264 NC687 NE227 NG234 NI505 NL31 NO47 NP977 "
    "NR674 NU683 NZ64 OM968 PA507 PE51 PF689 PG675 PH63 PK92 PL48 PM508 PR1787 PS970 PT351 PW680 PY595 QA974 RE262 "
    "RO40 RS381 RU7 RW250 SA966 SB677 SC248 SD249 SE46 SG65 SH290 SI386 SK421 SL232 SM378 SN221 SO252 SR597 SS211 "
    "ST239 SV503 SX1721 SY963 SZ268 TC1649 TD235 TG228 TH66 TJ992 TK690 TL670 TM993 TN216 TO676 TR90 TT1868 TV688 "
    "TW886 TZ255 UA380 UG256 US1 UY598 UZ998 VA39 VC1784 VE58 VG1284 VI1340 VN84 VU678 WF681 WS685 XK383 YE967 YT262 "
    "ZA27 ZM260 ZW263";

QStringList entries()
{
    return QString(kCallingCodes).split(' ');
}

QString nameOf(const QString& region, const icu::Locale& language)
{
    icu::UnicodeString name;
    icu::Locale("", qPrintable(region)).getDisplayCountry(language, name);
    return QString::fromUtf16(name.getBuffer(), name.length());
}

icu::Locale localeOf(const QString& language)
{
    // "tw" is what the app calls traditional Chinese.
    return icu::Locale(language == "tw" ? "zh_Hant" : qPrintable(language));
}

/// In the order of the names in the caller's language, by that language's own rules: pinyin for Chinese. The names
/// in the rows stay English, since the app takes them from the list of names.
Reply callingCodes(const Request& request)
{
    const icu::Locale language = localeOf(request.language());
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(language, status));
    struct Row {
        icu::UnicodeString sortName;
        QJsonObject json;
    };
    QList<Row> rows;
    for (const QString& entry : entries()) {
        const QString region = entry.left(2);
        const QString localName = nameOf(region, language);
        rows.append({icu::UnicodeString(reinterpret_cast<const char16_t*>(localName.utf16()), int(localName.size())),
                     {{"country_name", nameOf(region, icu::Locale::getEnglish())},
                      {"country_codes", QJsonArray{region}},
                      {"telephone_code", entry.mid(2)}}});
    }
    std::ranges::stable_sort(rows, [&](const Row& left, const Row& right) {
        UErrorCode comparison = U_ZERO_ERROR;
        return U_SUCCESS(status) ? collator->compare(left.sortName, right.sortName, comparison) == UCOL_LESS
                                 : left.sortName < right.sortName;
    });
    QJsonArray list;
    for (const Row& row : std::as_const(rows))
        list << row.json;
    return Reply::json(list);
}

Reply names(const Request& request)
{
    const icu::Locale language = localeOf(request.captures[0]);
    QJsonObject byRegion;
    for (const QString& entry : entries())
        byRegion[entry.left(2)] = nameOf(entry.left(2), language);
    return Reply::json(byRegion);
}

void addCountries(Service& service)
{
    service.addSetting("hosts/content", service.host());
    service.route("GET", R"(/locales/telephones\.json)", callingCodes);
    service.route("GET", R"(/locales/country/([a-z]{2,3})/country\.json)", names);
}

const EndpointGroup group(addCountries);

} // namespace

} // namespace LocalService
