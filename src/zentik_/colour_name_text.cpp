/*
 * Turns a colour into words a person can read, in the language of the installed translation. Red,
 * green and blue go to the nearest-name lookup, which yields a named colour and whether the match
 * is exact. The colour's keyword is then searched for in a fixed table of Japanese words, and the
 * words found pass through Qt's translation. An inexact match gets a leading "≈ ", and a keyword
 * without an entry comes out as the keyword itself. Nothing is kept between calls, so each call
 * searches the table afresh.
 */
#include "zentik_/colour_name_text.h"

#include "colour/colour_names.h"

#include <QCoreApplication>

#include <cstring>

namespace zentik {

namespace {

// One row of the table that joins a colour's keyword to its displayed words. Both members point at
// string literals, which live as long as the program, so a row owns nothing and the table can be
// filled before any translator is installed. A new row needs both parts: the keyword spelt as the
// colour's name member has it, and the words wrapped in QT_TRANSLATE_NOOP so that Qt's extraction
// tool finds them.
struct Spelling {
    // The search key, compared byte for byte. It has to be in lower case without spaces, as in
    // "lightskyblue", if that is how the named colour spells it; a row whose key differs in even
    // one letter is passed over and the bare keyword is shown instead.
    const char* keyword;
    // Also the key into the translation catalogue: the macro leaves the literal unchanged at run
    // time and only marks it for extraction. Rewording an entry here therefore detaches it from
    // its existing translation until the catalogue is updated, and the new Japanese text is shown
    // in the meantime.
    const char* words; // Japanese, the source text; the English translation spells the keyword out
};

// One entry for each colour: keywords that share a colour with an earlier one (the
// grey spellings, cyan, magenta) are never the nearest name, so they have none.
// Customary Japanese colour words for the basic colours, katakana for the rest.
const Spelling Spellings[] = {
    {"aliceblue", QT_TRANSLATE_NOOP("zentik::ColourName", "アリスブルー")},
    {"antiquewhite", QT_TRANSLATE_NOOP("zentik::ColourName", "アンティークホワイト")},
    {"aqua", QT_TRANSLATE_NOOP("zentik::ColourName", "アクア")},
    {"aquamarine", QT_TRANSLATE_NOOP("zentik::ColourName", "アクアマリン")},
    {"azure", QT_TRANSLATE_NOOP("zentik::ColourName", "アジュール")},
    {"beige", QT_TRANSLATE_NOOP("zentik::ColourName", "ベージュ")},
    {"bisque", QT_TRANSLATE_NOOP("zentik::ColourName", "ビスク")},
    {"black", QT_TRANSLATE_NOOP("zentik::ColourName", "黒")},
    {"blanchedalmond", QT_TRANSLATE_NOOP("zentik::ColourName", "ブランチドアーモンド")},
    {"blue", QT_TRANSLATE_NOOP("zentik::ColourName", "青")},
    {"blueviolet", QT_TRANSLATE_NOOP("zentik::ColourName", "ブルーバイオレット")},
    {"brown", QT_TRANSLATE_NOOP("zentik::ColourName", "茶色")},
    {"burlywood", QT_TRANSLATE_NOOP("zentik::ColourName", "バーリーウッド")},
    {"cadetblue", QT_TRANSLATE_NOOP("zentik::ColourName", "カデットブルー")},
    {"chartreuse", QT_TRANSLATE_NOOP("zentik::ColourName", "シャルトルーズ")},
    {"chocolate", QT_TRANSLATE_NOOP("zentik::ColourName", "チョコレート")},
    {"coral", QT_TRANSLATE_NOOP("zentik::ColourName", "コーラル")},
    {"cornflowerblue", QT_TRANSLATE_NOOP("zentik::ColourName", "コーンフラワーブルー")},
    {"cornsilk", QT_TRANSLATE_NOOP("zentik::ColourName", "コーンシルク")},
    {"crimson", QT_TRANSLATE_NOOP("zentik::ColourName", "クリムゾン")},
    {"darkblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークブルー")},
    {"darkcyan", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークシアン")},
    {"darkgoldenrod", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークゴールデンロッド")},
    {"darkgray", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークグレー")},
    {"darkgreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークグリーン")},
    {"darkkhaki", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークカーキ")},
    {"darkmagenta", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークマゼンタ")},
    {"darkolivegreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークオリーブグリーン")},
    {"darkorange", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークオレンジ")},
    {"darkorchid", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークオーキッド")},
    {"darkred", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークレッド")},
    {"darksalmon", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークサーモン")},
    {"darkseagreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークシーグリーン")},
    {"darkslateblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークスレートブルー")},
    {"darkslategray", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークスレートグレー")},
    {"darkturquoise", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークターコイズ")},
    {"darkviolet", QT_TRANSLATE_NOOP("zentik::ColourName", "ダークバイオレット")},
    {"deeppink", QT_TRANSLATE_NOOP("zentik::ColourName", "ディープピンク")},
    {"deepskyblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ディープスカイブルー")},
    {"dimgray", QT_TRANSLATE_NOOP("zentik::ColourName", "ディムグレー")},
    {"dodgerblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ドジャーブルー")},
    {"firebrick", QT_TRANSLATE_NOOP("zentik::ColourName", "ファイアブリック")},
    {"floralwhite", QT_TRANSLATE_NOOP("zentik::ColourName", "フローラルホワイト")},
    {"forestgreen", QT_TRANSLATE_NOOP("zentik::ColourName", "フォレストグリーン")},
    {"fuchsia", QT_TRANSLATE_NOOP("zentik::ColourName", "フクシア")},
    {"gainsboro", QT_TRANSLATE_NOOP("zentik::ColourName", "ゲインズボロ")},
    {"ghostwhite", QT_TRANSLATE_NOOP("zentik::ColourName", "ゴーストホワイト")},
    {"gold", QT_TRANSLATE_NOOP("zentik::ColourName", "金色")},
    {"goldenrod", QT_TRANSLATE_NOOP("zentik::ColourName", "ゴールデンロッド")},
    {"gray", QT_TRANSLATE_NOOP("zentik::ColourName", "灰色")},
    {"green", QT_TRANSLATE_NOOP("zentik::ColourName", "緑")},
    {"greenyellow", QT_TRANSLATE_NOOP("zentik::ColourName", "グリーンイエロー")},
    {"honeydew", QT_TRANSLATE_NOOP("zentik::ColourName", "ハニーデュー")},
    {"hotpink", QT_TRANSLATE_NOOP("zentik::ColourName", "ホットピンク")},
    {"indianred", QT_TRANSLATE_NOOP("zentik::ColourName", "インディアンレッド")},
    {"indigo", QT_TRANSLATE_NOOP("zentik::ColourName", "インディゴ")},
    {"ivory", QT_TRANSLATE_NOOP("zentik::ColourName", "アイボリー")},
    {"khaki", QT_TRANSLATE_NOOP("zentik::ColourName", "カーキ")},
    {"lavender", QT_TRANSLATE_NOOP("zentik::ColourName", "ラベンダー")},
    {"lavenderblush", QT_TRANSLATE_NOOP("zentik::ColourName", "ラベンダーブラッシュ")},
    {"lawngreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ローングリーン")},
    {"lemonchiffon", QT_TRANSLATE_NOOP("zentik::ColourName", "レモンシフォン")},
    {"lightblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトブルー")},
    {"lightcoral", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトコーラル")},
    {"lightcyan", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトシアン")},
    {"lightgoldenrodyellow", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトゴールデンロッドイエロー")},
    {"lightgray", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトグレー")},
    {"lightgreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトグリーン")},
    {"lightpink", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトピンク")},
    {"lightsalmon", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトサーモン")},
    {"lightseagreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトシーグリーン")},
    {"lightskyblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトスカイブルー")},
    {"lightslategray", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトスレートグレー")},
    {"lightsteelblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトスチールブルー")},
    {"lightyellow", QT_TRANSLATE_NOOP("zentik::ColourName", "ライトイエロー")},
    {"lime", QT_TRANSLATE_NOOP("zentik::ColourName", "ライム")},
    {"limegreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ライムグリーン")},
    {"linen", QT_TRANSLATE_NOOP("zentik::ColourName", "リネン")},
    {"maroon", QT_TRANSLATE_NOOP("zentik::ColourName", "マルーン")},
    {"mediumaquamarine", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムアクアマリン")},
    {"mediumblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムブルー")},
    {"mediumorchid", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムオーキッド")},
    {"mediumpurple", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムパープル")},
    {"mediumseagreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムシーグリーン")},
    {"mediumslateblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムスレートブルー")},
    {"mediumspringgreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムスプリンググリーン")},
    {"mediumturquoise", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムターコイズ")},
    {"mediumvioletred", QT_TRANSLATE_NOOP("zentik::ColourName", "ミディアムバイオレットレッド")},
    {"midnightblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ミッドナイトブルー")},
    {"mintcream", QT_TRANSLATE_NOOP("zentik::ColourName", "ミントクリーム")},
    {"mistyrose", QT_TRANSLATE_NOOP("zentik::ColourName", "ミスティローズ")},
    {"moccasin", QT_TRANSLATE_NOOP("zentik::ColourName", "モカシン")},
    {"navajowhite", QT_TRANSLATE_NOOP("zentik::ColourName", "ナバホホワイト")},
    {"navy", QT_TRANSLATE_NOOP("zentik::ColourName", "ネイビー")},
    {"oldlace", QT_TRANSLATE_NOOP("zentik::ColourName", "オールドレース")},
    {"olive", QT_TRANSLATE_NOOP("zentik::ColourName", "オリーブ")},
    {"olivedrab", QT_TRANSLATE_NOOP("zentik::ColourName", "オリーブドラブ")},
    {"orange", QT_TRANSLATE_NOOP("zentik::ColourName", "オレンジ")},
    {"orangered", QT_TRANSLATE_NOOP("zentik::ColourName", "オレンジレッド")},
    {"orchid", QT_TRANSLATE_NOOP("zentik::ColourName", "オーキッド")},
    {"palegoldenrod", QT_TRANSLATE_NOOP("zentik::ColourName", "ペールゴールデンロッド")},
    {"palegreen", QT_TRANSLATE_NOOP("zentik::ColourName", "ペールグリーン")},
    {"paleturquoise", QT_TRANSLATE_NOOP("zentik::ColourName", "ペールターコイズ")},
    {"palevioletred", QT_TRANSLATE_NOOP("zentik::ColourName", "ペールバイオレットレッド")},
    {"papayawhip", QT_TRANSLATE_NOOP("zentik::ColourName", "パパイヤホイップ")},
    {"peachpuff", QT_TRANSLATE_NOOP("zentik::ColourName", "ピーチパフ")},
    {"peru", QT_TRANSLATE_NOOP("zentik::ColourName", "ペルー")},
    {"pink", QT_TRANSLATE_NOOP("zentik::ColourName", "ピンク")},
    {"plum", QT_TRANSLATE_NOOP("zentik::ColourName", "プラム")},
    {"powderblue", QT_TRANSLATE_NOOP("zentik::ColourName", "パウダーブルー")},
    {"purple", QT_TRANSLATE_NOOP("zentik::ColourName", "紫")},
    {"rebeccapurple", QT_TRANSLATE_NOOP("zentik::ColourName", "レベッカパープル")},
    {"red", QT_TRANSLATE_NOOP("zentik::ColourName", "赤")},
    {"rosybrown", QT_TRANSLATE_NOOP("zentik::ColourName", "ロージーブラウン")},
    {"royalblue", QT_TRANSLATE_NOOP("zentik::ColourName", "ロイヤルブルー")},
    {"saddlebrown", QT_TRANSLATE_NOOP("zentik::ColourName", "サドルブラウン")},
    {"salmon", QT_TRANSLATE_NOOP("zentik::ColourName", "サーモン")},
    {"sandybrown", QT_TRANSLATE_NOOP("zentik::ColourName", "サンディブラウン")},
    {"seagreen", QT_TRANSLATE_NOOP("zentik::ColourName", "シーグリーン")},
    {"seashell", QT_TRANSLATE_NOOP("zentik::ColourName", "シーシェル")},
    {"sienna", QT_TRANSLATE_NOOP("zentik::ColourName", "シエナ")},
    {"silver", QT_TRANSLATE_NOOP("zentik::ColourName", "銀色")},
    {"skyblue", QT_TRANSLATE_NOOP("zentik::ColourName", "スカイブルー")},
    {"slateblue", QT_TRANSLATE_NOOP("zentik::ColourName", "スレートブルー")},
    {"slategray", QT_TRANSLATE_NOOP("zentik::ColourName", "スレートグレー")},
    {"snow", QT_TRANSLATE_NOOP("zentik::ColourName", "スノー")},
    {"springgreen", QT_TRANSLATE_NOOP("zentik::ColourName", "スプリンググリーン")},
    {"steelblue", QT_TRANSLATE_NOOP("zentik::ColourName", "スチールブルー")},
    {"tan", QT_TRANSLATE_NOOP("zentik::ColourName", "タン")},
    {"teal", QT_TRANSLATE_NOOP("zentik::ColourName", "ティール")},
    {"thistle", QT_TRANSLATE_NOOP("zentik::ColourName", "シスル")},
    {"tomato", QT_TRANSLATE_NOOP("zentik::ColourName", "トマト")},
    {"turquoise", QT_TRANSLATE_NOOP("zentik::ColourName", "ターコイズ")},
    {"violet", QT_TRANSLATE_NOOP("zentik::ColourName", "バイオレット")},
    {"wheat", QT_TRANSLATE_NOOP("zentik::ColourName", "ウィート")},
    {"white", QT_TRANSLATE_NOOP("zentik::ColourName", "白")},
    {"whitesmoke", QT_TRANSLATE_NOOP("zentik::ColourName", "ホワイトスモーク")},
    {"yellow", QT_TRANSLATE_NOOP("zentik::ColourName", "黄色")},
    {"yellowgreen", QT_TRANSLATE_NOOP("zentik::ColourName", "イエローグリーン")},
};

} // namespace

// Gives the words for a colour already picked, without any sign of how close the match was; the
// overload taking components adds that. The result is never empty for a colour with a non-empty
// name: it is the translation, else the Japanese source text when no translation is found, else
// the keyword when the table has no row for it. The colour's name must be a valid null-terminated
// string, since it is handed straight to strcmp.
QString colourNameText(const NamedColour& colour)
{
    // A plain scan from the top that stops at the first equal keyword, so the rows' order does not
    // affect the result as long as no keyword occurs twice. Whole strings are compared: "skyblue"
    // does not stop at "lightskyblue" or "deepskyblue". The context given to translate must be the
    // same "zentik::ColourName" as in the table's macros, or the catalogue lookup misses and the
    // Japanese text is returned in every language.
    for (const Spelling& s : Spellings)
        if (std::strcmp(s.keyword, colour.name) == 0)
            return QCoreApplication::translate("zentik::ColourName", s.words);
    // Reached when no row matches. A colour named "cyan", which has no row, would come back as
    // "cyan", untranslated but still readable. Keywords are plain ASCII, so reading them as
    // Latin-1 loses nothing.
    return QString::fromLatin1(colour.name);
}

// Names any colour given by its components, whether or not it is exactly a named one. The
// components go to the lookup as they come, with no clamping here; ColourNameDisplay::follow
// limits them to 0 to 255 before it calls.
QString colourNameText(int red, int green, int blue)
{
    // Carries two things used below: a pointer to the chosen colour and the exact flag. The
    // pointer is followed without a null test, so this code relies on the lookup having an answer
    // for every set of components it is given.
    const ColourName name = nearestColourName(red, green, blue);
    // Picks the overload for a named colour, so this does not call itself. The words are made
    // before the exact flag is looked at, because both outcomes need them.
    const QString words = colourNameText(*name.colour);
    // The sign is added after translation, so the catalogue needs one entry for each colour rather
    // than two, and the sign is the same in every language. For the keyword "red" with no
    // translation installed, an exact match gives "赤" and an inexact one "≈ 赤". ColourNameDisplay
    // puts this string unchanged on the tooltip's second line, so the sign is what tells the
    // reader that the name is approximate.
    return name.exact ? words : QStringLiteral("≈ ") + words;
}

} // namespace zentik
