/*
 * Supplies the Korean texts: numbered strings in a private list, joined to the language name by
 * the table object at the end. Particles attach directly to the word before them, so 32832, 32833,
 * 32835 and 32836 begin without a space, while 36 and 32834 begin with one: "X에서 환승" but "X 방면".
 * In 9, 11 and 37 the particle follows 역, not the inserted text, so its form is right whatever
 * replaces %s, as in "출발역은". The counters in 26 and 27 also join their numbers: "총 12개 역 - 환승 2회".
 */
#include "i18n/language_table.h"

namespace pavex {
namespace {

// The verb follows the name in this language: the texts that go after a name (36 and
// 32832-32836) carry the instruction, and the prefixes before it stay empty or hold an article.
constexpr TextEntry kEntries[] = {
    {2, "환경 설정"},
    {4, "경로 통계 표시"},
    {5, "'지우기' 시 시간 초기화"},
    {8, "역 이름 자동 완성"},
    {9, "%s역은 선택한 기간에 운영하지 않습니다"},
    {10, "경로를 계산할 수 없습니다"},
    {11, "%s역을\r\n찾을 수 없습니다"},
    {12, "출발"},
    {13, "도착"},
    {14, "최단 경로"},
    {15, "최소 환승"},
    {16, ""},
    {17, ""},
    {18,
     "제작: %s\r\n%s\r\n\r\n공동 제작: %s\r\n%s\r\n\r\n의견, 수정 사항, 노선망 자료를 보내 주시는 "
     "모든 분께 감사드립니다."},
    {19, ""},
    {20, "지하철 경로 계산기"},
    {21, ""},
    {22, ""},
    {23, ""},
    {24, "소요 시간 약 "},
    {25, "(운영 시간 제한 있음)"},
    {26, "개 역 - 환승 "},
    {27, "회"},
    {28, "분"},
    {36, " 탑승"},
    {37, "%s역을\r\n입력하지 않았습니다"},
    {38, "오류"},
    {49, "\"%s\" 파일을\r\n삭제하시겠습니까?"},
    {32812, "총 "},
    {32813, "성/회사"},
    {32814, "이름"},
    {32815, "역"},
    {32818, "Pavex 정보"},
    {32819, "노선망"},
    {32821, "노선"},
    {32822, "옵션"},
    {32824, "의견 보내기"},
    {32825, "Pavex 메일링 리스트 가입"},
    {32828, "월요일 화요일 수요일 목요일 금요일 토요일 일요일 *** "},
    {32831, "관심 장소"},
    {32832, "에서 출발"},
    {32833, "까지 도보 이동"},
    {32834, " 방면"},
    {32835, "에서 환승"},
    {32836, "에서 하차"},
    {32839, "종료"},
    {40008, "연락처"},
    {40011, "확인"},
    {40013, "적외선 보내기"},
    {40014, "적외선 받기"},
    {TextNumber(kStationsCaptionText), "역"},
    {TextNumber(kSitesHintText), "굵은 이름: 관심 장소"},
    {TextNumber(kCreditsAuthorsText), "paveX 팀"},
    {TextNumber(kCreditsHelpersText), "번역하고 노선망을 만드는 모든 분"},
    {TextNumber(kDepartureFieldText), "출발"},
    {TextNumber(kArrivalFieldText), "도착"},
    {TextNumber(kDayButtonText), "요일"},
    {TextNumber(kHourButtonText), "시각"},
    {TextNumber(kFontChooserText), "글꼴"},
    {TextNumber(kLanguageChooserText), "언어"},
    {TextNumber(kRouteListText), "경로"},
    {TextNumber(kLineRunsText), "선택한 시각에 운행"},
    {TextNumber(kLineNotRunningText), "선택한 시각에 운행 안 함"},
    {TextNumber(kLineClosedText), "폐쇄됨"},
    {TextNumber(kSitesStationText), "명소 있음"},
    {TextNumber(kQuickerRouteText), "더 빠른 경로"},
    {TextNumber(kShowQuickerRouteText), "더 빠른 경로가 있으면 함께 표시"},
};

}  // namespace

// The table is const, so the texts cannot be replaced through it at run time; a new wording is a
// change to the list above. Its name argument is in English, unlike the entries.
const LanguageTable kKoreanTable{"Korean", kEntries};

}  // namespace pavex
