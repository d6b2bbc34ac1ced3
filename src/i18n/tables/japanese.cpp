/*
 * Supplies the Japanese texts as a list of numbered strings, which the table object at the end
 * joins to the language name. Names and fragments are joined without spaces: 12 turns 9 into
 * "出発駅は選択した期間中は閉鎖されています". Each suffix text starts with the particle its verb needs, as in
 * "Xで乗り換え", so a particle and its verb change together. The word for transfers stands before its
 * count, which puts it in 26 and leaves only the counter in 27: "合計 12 駅 - 乗り換え 2 回".
 */
#include "i18n/language_table.h"

namespace pavex {
namespace {

// The verb follows the name in this language: the texts that go after a name (36 and
// 32832-32836) carry the instruction, and the prefixes before it stay empty or hold an article.
constexpr TextEntry kEntries[] = {
    {2, "設定"},
    {4, "経路に統計を表示"},
    {5, "「クリア」で時刻をリセット"},
    {8, "駅名の自動入力"},
    {9, "%s駅は選択した期間中は閉鎖されています"},
    {10, "経路を計算できませんでした"},
    {11, "%s駅は\r\n見つかりません"},
    {12, "出発"},
    {13, "到着"},
    {14, "最短経路"},
    {15, "乗り換え最少"},
    {16, ""},
    {17, ""},
    {18,
     "作成者: %s\r\n%s\r\n\r\n共同作成者: "
     "%s\r\n%s\r\n\r\nご意見、修正、路線網データをお送りくださる皆様に感謝いたします。"},
    {19, ""},
    {20, "地下鉄経路検索"},
    {21, ""},
    {22, ""},
    {23, ""},
    {24, "所要時間 約 "},
    {25, "(営業時間に制限あり)"},
    {26, " 駅 - 乗り換え "},
    {27, " 回"},
    {28, "分"},
    {36, "に乗車"},
    {37, "%s駅が\r\n入力されていません"},
    {38, "エラー"},
    {49, "「%s」を\r\n削除しますか？"},
    {32812, "合計 "},
    {32813, "姓/会社名"},
    {32814, "名"},
    {32815, "駅"},
    {32818, "Pavex について"},
    {32819, "路線網"},
    {32821, "路線"},
    {32822, "オプション"},
    {32824, "ご意見をお寄せください"},
    {32825, "Pavex メーリングリストに登録"},
    {32828, "月曜日 火曜日 水曜日 木曜日 金曜日 土曜日 日曜日 *** "},
    {32831, "観光スポット"},
    {32832, "から出発"},
    {32833, "まで徒歩"},
    {32834, "方面"},
    {32835, "で乗り換え"},
    {32836, "で下車"},
    {32839, "終了"},
    {32840, "色"},
    {32841, "種類"},
    {32842, "ファイル"},
    {32843, "日付"},
    {32845, "グループ"},
    {40008, "連絡先"},
    {40013, "赤外線送信"},
    {40014, "赤外線受信"},
    {kStationsCaptionText, "駅"},
    {kSitesHintText, "太字の駅名: 観光スポット"},
    {kCreditsAuthorsText, "paveX チーム"},
    {kCreditsHelpersText, "翻訳と路線網の作成に携わるすべての皆様"},
    {kDepartureFieldText, "出発"},
    {kArrivalFieldText, "到着"},
    {kDayButtonText, "曜日"},
    {kHourButtonText, "時刻"},
    {kStationListText, "駅"},
    {kBoldStationsText, "太字：名所のある駅"},
    {kFontChooserText, "フォント"},
    {kLanguageChooserText, "言語"},
    {kRouteListText, "経路"},
};

}  // namespace

// Only this object refers to the list. A text number used elsewhere reaches its Japanese string
// through this table, not through kEntries.
const LanguageTable kJapaneseTable{"Japanese", kEntries};

}  // namespace pavex
