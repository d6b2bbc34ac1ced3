/*
 * Supplies the Vietnamese wording of the interface as constant data: pairs of a text number and
 * its UTF-8 text, bundled with the language's English name into one exported table. It holds no
 * logic.
 */
#include "i18n/language_table.h"

namespace pavex {
namespace {

// Low numbers are written out and later additions go through TextNumber, and the order is not
// ascending throughout: 32970 stands before 32870. Each %s must stay, in the same order, because
// values are filled in there; entry 18 takes four. Blanks at the ends of fragments matter, since
// names and counts are joined directly to them. Entry 32828 is cut by position, four characters a
// day, so the two-letter names are padded with two blanks.
constexpr TextEntry kEntries[] = {
    {2, "Cài đặt"},
    {4, "Hiển thị thống kê lộ trình"},
    {5, "'Xóa' đặt lại thời gian"},
    {8, "Tự động điền tên ga"},
    {9, "Ga %s đóng cửa trong khoảng thời gian đã chọn"},
    {10, "Không thể tính được lộ trình"},
    {11, "Không tìm thấy ga\r\n%s"},
    {12, "đi"},
    {13, "đến"},
    {14, "Lộ trình ngắn nhất"},
    {15, "Ít chuyển tuyến nhất"},
    {16, "Xuất phát tại "},
    {17, "Đi tuyến "},
    {18,
     "Tác giả: %s\r\n%s\r\n\r\nVà %s\r\n%s\r\n\r\nCảm ơn tất cả những người đã gửi cho chúng tôi ý "
     "kiến, bản sửa lỗi và dữ liệu mạng lưới."},
    {19, "Hướng"},
    {20, "Tính lộ trình tàu điện ngầm"},
    {21, "Xuống tại "},
    {22, "Chuyển tuyến tại "},
    {23, "Đi bộ đến "},
    {24, "Thời gian khoảng "},
    {25, "(giờ hoạt động hạn chế)"},
    {26, " ga - "},
    {27, " lần chuyển tuyến"},
    {28, " phút"},
    {36, ""},
    {37, "Bạn chưa nhập\r\nga %s"},
    {38, "Lỗi"},
    {49, "Bạn có muốn xóa\r\n\"%s\" không?"},
    {32812, ""},
    {32818, "Giới thiệu Pavex"},
    {32819, "Mạng lưới"},
    {32821, "Tuyến"},
    {32822, "Tùy chọn"},
    {32828, "T2  T3  T4  T5  T6  T7  CN  *** "},
    {32831, "Địa điểm tham quan"},
    {32832, ""},
    {32833, ""},
    {32834, ""},
    {32835, ""},
    {32836, ""},
    {TextNumber(kStationsCaptionText), "Ga"},
    {TextNumber(kSitesHintText), "Tên in đậm: địa điểm tham quan"},
    {TextNumber(kCreditsAuthorsText), "nhóm paveX"},
    {TextNumber(kCreditsHelpersText), "tất cả những người dịch và lập bản đồ mạng lưới"},
    {TextNumber(kDepartureFieldText), "Khởi hành"},
    {TextNumber(kArrivalFieldText), "Điểm đến"},
    {TextNumber(kDayButtonText), "Ngày"},
    {TextNumber(kHourButtonText), "Giờ"},
    {TextNumber(kFontChooserText), "Phông chữ"},
    {TextNumber(kLanguageChooserText), "Ngôn ngữ"},
    {TextNumber(kRouteListText), "Lộ trình"},
    {TextNumber(kLineRunsText), "Chạy vào giờ đã chọn"},
    {TextNumber(kLineNotRunningText), "Không chạy vào giờ đã chọn"},
    {TextNumber(kLineClosedText), "Đã đóng"},
    {TextNumber(kSitesStationText), "Có địa điểm tham quan"},
    {TextNumber(kQuickerRouteText), "Lộ trình nhanh hơn"},
    {TextNumber(kShowQuickerRouteText), "Hiện thêm lộ trình nhanh hơn khi có"},
};

}  // namespace

// The name is in English because languages are selected by their English name, and only an exact
// match counts.
const LanguageTable kVietnameseTable{"Vietnamese", kEntries};

}  // namespace pavex
