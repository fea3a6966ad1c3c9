/*
 * Shows the settings dialog and saves what the user chose. run_settings creates one FrmSet and
 * runs the message loop; proc passes the window's messages to handle, which on WM_INITDIALOG
 * places the controls, fills them from the option and adds the tips. Changes to the caption's
 * controls rebuild the sample label from what the controls then hold. Picked colours go into
 * option_ at once, while the other settings stay in their controls until command1_click gathers
 * them into a copy and stores it. Destroying the window, by either button, ends the loop.
 */
#include "frm_set.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "caption_text.h"
#include "choosers.h"
#include "frm_set_layout.h"
#include "handles.h"
#include "rules/twips.h"
#include "rules/whole_number.h"
#include "registry_store.h"
#include "resource_ids.h"
#include "text.h"
#include "message_loop.h"
#include "window_kit.h"

namespace glimmerfen::win32 {
namespace {

// A control and its place inside the dialog's client area. Each L_ name in the table supplies the
// four numbers in this order.
struct Place {
    int id;
    int left, top, width, height;  // twips
};

const Place kPlaces[] = {
    {IDC_Frame1, L_Frame1},       {IDC_Opt1, L_Opt1},           {IDC_Opt0, L_Opt0},
    {IDC_Command1, L_Command1},   {IDC_Command2, L_Command2},   {IDC_Frame3, L_Frame3},
    {IDC_boxBgm, L_boxBgm},       {IDC_Command3, L_Command3},   {IDC_Frame2, L_Frame2},
    {IDC_Command4, L_Command4},   {IDC_boxMov, L_boxMov},       {IDC_Opt2, L_Opt2},
    {IDC_Opt3, L_Opt3},           {IDC_Colorbox0, L_Colorbox0}, {IDC_Label1, L_Label1},
    {IDC_Frame4, L_Frame4},       {IDC_HScroll1, L_HScroll1},   {IDC_Label2, L_Label2},
    {IDC_Label3, L_Label3},       {IDC_Check1, L_Check1},       {IDC_Frame5, L_Frame5},
    {IDC_Check2, L_Check2},       {IDC_Check3, L_Check3},       {IDC_Label4, L_Label4},
    {IDC_Label6, L_Label6},       {IDC_Check4, L_Check4},       {IDC_boxLabel, L_boxLabel},
    {IDC_Colorbox1, L_Colorbox1}, {IDC_Colorbox2, L_Colorbox2}, {IDC_Combo1, L_Combo1},
    {IDC_Label5, L_Label5},       {IDC_Combo2, L_Combo2},       {IDC_Label7, L_Label7},
    {IDC_Check5, L_Check5},       {IDC_Check6, L_Check6},       {IDC_Option1_0, L_Option1_0},
    {IDC_Option1_1, L_Option1_1}, {IDC_Option1_2, L_Option1_2}, {IDC_Option1_3, L_Option1_3},
    {IDC_lbl_Show, L_lbl_Show},
};

// fill selects by index into this array, so the list has to keep this order; sorted as text, "10"
// would come before "8".
constexpr const wchar_t* kSizes[] = {L"8",  L"9",  L"10", L"11", L"12", L"14", L"16", L"18",
                                     L"20", L"22", L"24", L"26", L"28", L"36", L"48", L"72"};
// The position here is the index colour_click takes: 0 the background, 1 the caption's text, 2 the
// caption's back colour.
constexpr int kColourBoxes[] = {IDC_Colorbox0, IDC_Colorbox1, IDC_Colorbox2};

// The drop-down part of a list, below its closed field (twips).
constexpr int kListDrop = 3000;

struct Tip {
    int id;
    const wchar_t* text;
};
const Tip kTips[] = {
    {IDC_Colorbox0, L"ｸﾘｯｸすると色を選択できます"},
    {IDC_Colorbox1, L"ｸﾘｯｸすると色を選択できます"},
    {IDC_Colorbox2, L"ｸﾘｯｸすると色を選択できます"},
    {IDC_Command1, L"設定を保存します"},
    {IDC_Command2, L"設定を保存しません"},
    {IDC_Frame2, L"メディアプレイヤーで再生できる動画を指定できます"},
    {IDC_boxMov, L"メディアプレイヤーで再生できる動画を指定できます"},
    {IDC_Frame3, L"WAV、MIDI、音楽CDを指定できます"},
    {IDC_boxBgm, L"WAV、MIDI、音楽CDを指定できます"},
    {IDC_Command4, L"参照"},
    {IDC_Command3, L"参照"},
};

// The dialog's state and the GDI objects its controls draw with. The window keeps a plain pointer
// to this object, so it may not move or go before the window is destroyed.
class FrmSet {
public:
    explicit FrmSet(const SaverOption& option) : option_(option) {}

    bool set_frmSet();
    HWND hwnd() const { return hwnd_; }

private:
    static INT_PTR CALLBACK proc(HWND, UINT, WPARAM, LPARAM);
    INT_PTR handle(UINT, WPARAM, LPARAM);
    void place_controls();
    void add_tips();
    void fill();
    void show_sample();
    void fit_sample();
    void on_command(int id, int code);
    void command1_click();
    void colour_click(int index);
    void file_click(int box, const wchar_t* filter, const wchar_t* title, std::size_t filter_len);
    void on_scroll(WPARAM w);
    bool checked(int id) const { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; }
    void check(int id, std::int16_t value) { CheckDlgButton(hwnd_, id, value != 0 ? BST_CHECKED : BST_UNCHECKED); }
    std::wstring text_of(int id) const;
    std::wstring list_text(int id) const;
    HBRUSH brush_for(COLORREF c);
    // A twip is 1/1440 inch: at 96 dpi a pixel is 15 twips, so 3000 twips make 200 pixels. Valid
    // for the screen only after place_controls has read its dpi.
    int px_x(int twips) const { return twips_to_pixels(twips, twips_per_pixel(dpi_x_)); }
    int px_y(int twips) const { return twips_to_pixels(twips, twips_per_pixel(dpi_y_)); }

    // The settings as given at the start. Only the three colours change here while the dialog is
    // open.
    SaverOption option_;
    HWND hwnd_ = nullptr;
    int dpi_x_ = 96, dpi_y_ = 96;
    // The latest brushes handed to Windows for painting, oldest first.
    std::vector<OwnedBrush> brushes_;
    OwnedBrush colour_brush_[3];
    // The font the sample label is using. WM_SETFONT does not pass ownership, so it must live as
    // long as the label draws with it.
    OwnedFont sample_font_;
    // Carried from one show_sample to the next: a face or height that no list sets keeps its last
    // value.
    LOGFONTW sample_lf_{};
    OwnedIcon icon_big_, icon_small_;
};

std::wstring FrmSet::text_of(int id) const {
    HWND c = GetDlgItem(hwnd_, id);
    // One place more than the length, for the closing NUL. The length may be an overestimate, so
    // the string is then cut to the count really copied.
    std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(c)) + 1, L'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(c, s.data(), static_cast<int>(s.size()))));
    return s;
}

// The selected entry's text, or an empty string when nothing is selected; callers take that as
// "leave the value alone" for the size and for the sample's face.
std::wstring FrmSet::list_text(int id) const {
    const LRESULT sel = SendDlgItemMessageW(hwnd_, id, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR) return {};
    std::wstring s(static_cast<std::size_t>(SendDlgItemMessageW(hwnd_, id, CB_GETLBTEXTLEN, sel, 0)) + 1, L'\0');
    s.resize(static_cast<std::size_t>(
        SendDlgItemMessageW(hwnd_, id, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(s.data()))));
    return s;
}

bool FrmSet::set_frmSet() {
    // WM_INITDIALOG is handled inside this call, so the controls are placed and filled when it
    // returns.
    hwnd_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_FRMSET), nullptr, proc,
                               reinterpret_cast<LPARAM>(this));
    return hwnd_ != nullptr;
}

INT_PTR CALLBACK FrmSet::proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_INITDIALOG) {
        SetWindowLongPtrW(h, DWLP_USER, l);
        // CreateDialogParamW has not returned yet, and the handling of this very message needs
        // hwnd_. Messages that come before it find no pointer and get FALSE, the default handling.
        reinterpret_cast<FrmSet*>(l)->hwnd_ = h;
    }
    auto* self = reinterpret_cast<FrmSet*>(GetWindowLongPtrW(h, DWLP_USER));
    return self ? self->handle(m, w, l) : FALSE;
}

void FrmSet::place_controls() {
    HDC dc = GetDC(hwnd_);
    dpi_x_ = GetDeviceCaps(dc, LOGPIXELSX);
    dpi_y_ = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd_, dc);
    // Dialog units follow the font Windows finds for the dialog; the layout is in twips, so
    // every control goes to its exact place in pixels.
    for (const Place& p : kPlaces) {
        // A combo box's height counts its dropped list as well; with the closed height alone the
        // list would have no room to open.
        const bool list = p.id == IDC_Combo1 || p.id == IDC_Combo2;
        MoveWindow(GetDlgItem(hwnd_, p.id), px_x(p.left), px_y(p.top), px_x(p.width),
                   px_y(p.height + (list ? kListDrop : 0)), FALSE);
    }
    RECT r{0, 0, px_x(FRMSET_CLIENT_W), px_y(FRMSET_CLIENT_H)};
    // Turns the wanted client size into the outer size for the window's styles, without a menu.
    // The left and top edges may become negative, so the size is taken as a difference.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centred on the primary screen by its outer size.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the listed controls their tips. The tip window is owned by the dialog and goes with it; if
// it cannot be made, the dialog works without tips.
void FrmSet::add_tips() {
    HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!tips) return;
    // Setting a width lets a tip break into several lines, here beyond 400 pixels.
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 400);
    for (const Tip& t : kTips) {
        HWND c = GetDlgItem(hwnd_, t.id);
        TTTOOLINFOW ti{};
        // The record's first form, ending at lpszText; older common controls refuse a larger one.
        ti.cbSize = TTTOOLINFOW_V1_SIZE;
        ti.hwnd = hwnd_;
        ti.lpszText = const_cast<wchar_t*>(t.text);
        const bool frame = t.id == IDC_Frame2 || t.id == IDC_Frame3;
        if (frame) {
            // A frame lets the pointer through to the dialog: its tip belongs to its area.
            ti.uFlags = TTF_SUBCLASS;
            // Without TTF_IDISHWND this is only a number that tells the tools apart.
            ti.uId = static_cast<UINT_PTR>(t.id);
            GetWindowRect(c, &ti.rect);
            // The tool's area is measured in the dialog's client pixels; both corners are
            // converted from the screen's. A later move of the frame would not be followed.
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&ti.rect), 2);
        } else {
            // The control's whole window is the tool. TTF_SUBCLASS lets the tip window watch the
            // mouse itself, so the message loop need not relay anything.
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.uId = reinterpret_cast<UINT_PTR>(c);
        }
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void FrmSet::fill() {
    const SaverOption& o = option_;
    // Needs the four ids to be consecutive: a PlaySize of 2 checks IDC_Opt0 + 2. A value outside 0
    // to 3 leaves the buttons as the template has them.
    if (o.PlaySize >= 0 && o.PlaySize <= 3) CheckRadioButton(hwnd_, IDC_Opt0, IDC_Opt3, IDC_Opt0 + o.PlaySize);
    SetDlgItemTextW(hwnd_, IDC_boxBgm, widen(o.BgmName).c_str());
    SetDlgItemTextW(hwnd_, IDC_boxMov, widen(o.MovName).c_str());

    HWND bar = GetDlgItem(hwnd_, IDC_HScroll1);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = -1000;
    si.nMax = 0;
    // With no page size the thumb can reach nMax itself; a larger page would stop it short of 0.
    si.nPage = 0;
    // A stored volume the bar cannot hold is held at its end.
    si.nPos = std::clamp(o.MovVol, -1000, 0);
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    check(IDC_Check1, o.Muteflg);

    // The screen's fonts, each family once, in name order.
    std::vector<std::wstring> fonts;
    HDC dc = GetDC(hwnd_);
    LOGFONTW want{};
    // With this character set and no face name, Windows reports a family once for each character
    // set it supports, hence the duplicates removed below.
    want.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        dc, &want,
        [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
            // The lambda captures nothing, as a Windows callback must; the vector comes through
            // the LPARAM. Returning nonzero goes on to the next font.
            reinterpret_cast<std::vector<std::wstring>*>(p)->emplace_back(lf->lfFaceName);
            return 1;
        },
        reinterpret_cast<LPARAM>(&fonts), 0);
    ReleaseDC(hwnd_, dc);
    // Sorting comes first because std::unique drops only neighbouring duplicates.
    std::sort(fonts.begin(), fonts.end());
    fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
    for (const auto& f : fonts) SendDlgItemMessageW(hwnd_, IDC_Combo2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    for (const wchar_t* s : kSizes) SendDlgItemMessageW(hwnd_, IDC_Combo1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));

    const std::wstring font = widen(o.LblFontName);
    // The index in fonts is used as the index in the list, which relies on the list keeping the
    // order the names were added in. The match is exact, case included.
    for (std::size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font) {
            SendDlgItemMessageW(hwnd_, IDC_Combo2, CB_SETCURSEL, i, 0);
            break;
        }
    // Compared as text: a stored 12 selects the fifth entry, a stored 13 selects none.
    const std::wstring size = std::to_wstring(o.LblFontSize);
    for (std::size_t j = 0; j < std::size(kSizes); ++j)
        if (size == kSizes[j]) {
            SendDlgItemMessageW(hwnd_, IDC_Combo1, CB_SETCURSEL, j, 0);
            break;
        }
    check(IDC_Check2, o.Dateflg);
    check(IDC_Check3, o.Timeflg);
    check(IDC_Check4, o.Strflg);
    check(IDC_Check5, o.LblFontItalic);
    check(IDC_Check6, o.LblFontBold);
    if (o.LblPos >= 0 && o.LblPos <= 3) CheckRadioButton(hwnd_, IDC_Option1_0, IDC_Option1_3, IDC_Option1_0 + o.LblPos);
    SetDlgItemTextW(hwnd_, IDC_boxLabel, widen(o.LblStr).c_str());

    // The sample's starting font is the dialog's own; a list without a selection keeps it.
    if (HFONT f = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0))) GetObjectW(f, sizeof sample_lf_, &sample_lf_);
    // Last, because the sample is built from the check boxes and lists set above.
    show_sample();
}

// Rebuilds the sample label from the controls' present state. The time in it is that of this call;
// no timer renews it.
void FrmSet::show_sample() {
    const CaptionPieces on{checked(IDC_Check2), checked(IDC_Check3), checked(IDC_Check4)};
    // The stored fixed text, not the box's: typing in the box shows at the next start.
    const std::wstring text = caption_now(on, option_.LblStr);
    const std::wstring name = list_text(IDC_Combo2);
    // Copies at most 31 characters and the closing NUL, the room lfFaceName has.
    if (!name.empty()) lstrcpynW(sample_lf_.lfFaceName, name.c_str(), LF_FACESIZE);
    const std::wstring size = list_text(IDC_Combo1);
    // Points to pixels; the minus sign asks for the height of the characters rather than of the
    // cell. 12 points at 96 dpi give -16.
    if (!size.empty()) sample_lf_.lfHeight = -MulDiv(_wtoi(size.c_str()), dpi_y_, 72);
    sample_lf_.lfWeight = checked(IDC_Check6) ? FW_BOLD : FW_NORMAL;
    sample_lf_.lfItalic = checked(IDC_Check5) ? TRUE : FALSE;
    // A font that cannot be made leaves the label its last one.
    if (HFONT f = CreateFontIndirectW(&sample_lf_)) {
        // The label gets the new font before the reset deletes the old one, so it never holds a
        // deleted font. No repaint is asked for here, as the text is set next.
        SendDlgItemMessageW(hwnd_, IDC_lbl_Show, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
        sample_font_.reset(f);
    }
    SetDlgItemTextW(hwnd_, IDC_lbl_Show, text.c_str());
    fit_sample();
}

// Takes the text back from the label and the current sample font, so it must run after both are
// set.
void FrmSet::fit_sample() {
    HWND label = GetDlgItem(hwnd_, IDC_lbl_Show);
    fit_to_text(label, sample_font_.get(), text_of(IDC_lbl_Show), DT_SINGLELINE, true);
}

// Makes a brush and lends out its handle; ownership stays here. Windows uses the brush after the
// handler has returned, so it cannot be freed at once. With eight kept, a handle stays valid
// through the next seven calls, and the eighth deletes it.
HBRUSH FrmSet::brush_for(COLORREF c) {
    brushes_.emplace_back(CreateSolidBrush(c));
    if (brushes_.size() > 8) brushes_.erase(brushes_.begin());
    return brushes_.back().get();
}

void FrmSet::command1_click() {
    // A copy, so that a failed save leaves option_ as it was. It brings along the picked colours
    // and whatever the controls below do not set.
    SaverOption o = option_;
    o.BgmName = narrow(text_of(IDC_boxBgm));
    o.MovName = narrow(text_of(IDC_boxMov));
    // The button's offset is the stored value: IDC_Opt0 + 3 checked gives 3. With none checked the
    // earlier value stays.
    for (int i = 0; i < 4; ++i)
        if (checked(IDC_Opt0 + i)) {
            o.PlaySize = static_cast<std::int16_t>(i);
            break;
        }
    // fill and on_scroll keep the position within -1000 to 0, so a stored volume outside that
    // range is replaced by the end it was shown at.
    o.MovVol = GetScrollPos(GetDlgItem(hwnd_, IDC_HScroll1), SB_CTL);
    o.Muteflg = checked(IDC_Check1);
    o.Dateflg = checked(IDC_Check2);
    o.Timeflg = checked(IDC_Check3);
    o.Strflg = checked(IDC_Check4);
    // A size list without a selection (a stored size not among the 16) keeps the stored size.
    if (const std::wstring size = list_text(IDC_Combo1); !size.empty()) o.LblFontSize = cint16(narrow(size));
    o.LblFontName = narrow(list_text(IDC_Combo2));
    o.LblFontItalic = checked(IDC_Check5);
    o.LblFontBold = checked(IDC_Check6);
    for (int i = 0; i < 4; ++i)
        if (checked(IDC_Option1_0 + i)) {
            o.LblPos = static_cast<std::int16_t>(i);
            break;
        }
    o.LblStr = narrow(text_of(IDC_boxLabel));
    RegistryStore store;
    if (!save_option(o, store)) {
        // Stays open, so nothing the user set is lost; OK can be pressed again. Not captioned
        // like the dialog: that caption marks the one running dialog.
        MessageBoxW(hwnd_, L"設定を保存できませんでした。\nレジストリに書き込めるか確認してください。",
                    L"設定の保存", MB_OK | MB_ICONWARNING);
        return;
    }
    // Reached only after a successful save; WM_DESTROY then ends the message loop.
    DestroyWindow(hwnd_);
}

// Lets the user pick one of the three colours. It lives only in option_ until OK saves it, so
// CANCEL drops it.
void FrmSet::colour_click(int index) {
    const std::int32_t c = choose_color_dlg(hwnd_);
    if (c != -1) {
        (index == 0 ? option_.BGColor : index == 1 ? option_.LblColor : option_.LblBColor) = c;
        // The repaint sends WM_CTLCOLORSTATIC again, which fetches a brush of the new colour.
        InvalidateRect(GetDlgItem(hwnd_, kColourBoxes[index]), nullptr, TRUE);
    }
    show_sample();
}

// Puts the chosen path into the given box; a cancel leaves the box alone. filter_len is needed
// because the filter holds NULs, and a string built without it would end after the description.
void FrmSet::file_click(int box, const wchar_t* filter, const wchar_t* title, std::size_t filter_len) {
    const std::wstring result = open_file_dlg(hwnd_, std::wstring(filter, filter_len), program_folder(), title);
    if (!result.empty()) SetDlgItemTextW(hwnd_, box, result.c_str());
}

// A scroll bar control does not move its own thumb; the new position has to be set here. Arrow and
// page steps are both 200, so five steps cross the whole range.
void FrmSet::on_scroll(WPARAM w) {
    HWND bar = GetDlgItem(hwnd_, IDC_HScroll1);
    int pos = GetScrollPos(bar, SB_CTL);
    switch (LOWORD(w)) {
        case SB_LINELEFT:
        case SB_PAGELEFT: pos -= 200; break;
        case SB_LINERIGHT:
        case SB_PAGERIGHT: pos += 200; break;
        case SB_LEFT: pos = -1000; break;
        case SB_RIGHT: pos = 0; break;
        case SB_THUMBTRACK:
        // The position arrives as an unsigned 16-bit half: -600 comes as 64936, and the cast to
        // short restores the sign.
        case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(w)); break;
        // Other codes, such as the end of scrolling, leave the thumb where it is.
        default: return;
    }
    // A step may pass the end: -100 plus 200 is held at 0.
    SetScrollPos(bar, SB_CTL, std::clamp(pos, -1000, 0), TRUE);
}

void FrmSet::on_command(int id, int code) {
    static constexpr wchar_t kMusicFilter[] = L"BGM(WAV、MIDI、音楽CD)\0*.mid;*.wav;*.cda\0\0";
    static constexpr wchar_t kMovieFilter[] = L"動画\0*.*\0\0";
    switch (id) {
        case IDC_Opt0: case IDC_Opt1: case IDC_Opt2: case IDC_Opt3:
            // Checks the clicked button and clears the rest of its id range, so the two groups of
            // four do not disturb each other.
            if (code == BN_CLICKED) CheckRadioButton(hwnd_, IDC_Opt0, IDC_Opt3, id);
            break;
        case IDC_Option1_0: case IDC_Option1_1: case IDC_Option1_2: case IDC_Option1_3:
            if (code == BN_CLICKED) CheckRadioButton(hwnd_, IDC_Option1_0, IDC_Option1_3, id);
            break;
        case IDC_Check2: case IDC_Check3: case IDC_Check4: case IDC_Check5: case IDC_Check6:
            if (code == BN_CLICKED) show_sample();
            break;
        case IDC_Combo1: case IDC_Combo2:
            // By the time this notification comes the new entry is already the selected one, so
            // show_sample reads it.
            if (code == CBN_SELCHANGE) show_sample();
            break;
        case IDC_Colorbox0: case IDC_Colorbox1: case IDC_Colorbox2:
            // A static control reports clicks only with the SS_NOTIFY style, which the template
            // must give these boxes.
            if (code == STN_CLICKED) colour_click(id == IDC_Colorbox0 ? 0 : id == IDC_Colorbox1 ? 1 : 2);
            break;
        case IDC_Command1:
            if (code == BN_CLICKED) command1_click();
            break;
        case IDC_Command2:
            if (code == BN_CLICKED) DestroyWindow(hwnd_);
            break;
        case IDC_Command3:
            // The array's size counts the NUL the language adds; less one, the two written at the
            // end remain to close the filter.
            if (code == BN_CLICKED) file_click(IDC_boxBgm, kMusicFilter, L"BGMの選択", std::size(kMusicFilter) - 1);
            break;
        case IDC_Command4:
            if (code == BN_CLICKED) file_click(IDC_boxMov, kMovieFilter, L"動画の選択", std::size(kMovieFilter) - 1);
            break;
    }
}

// TRUE marks a message as handled, FALSE leaves it to Windows' dialog handling. The colour message
// is the exception: its result is the brush itself.
INT_PTR FrmSet::handle(UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_INITDIALOG: {
            HINSTANCE inst = GetModuleHandleW(nullptr);
            icon_big_.reset(static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(IDI_GLIMMERFEN), IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
            icon_small_.reset(static_cast<HICON>(LoadImageW(inst, MAKEINTRESOURCEW(IDI_GLIMMERFEN), IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), 0)));
            SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_big_.get()));
            SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_small_.get()));
            // The order matters: fill sizes the sample's font by the dpi read here, and add_tips
            // records the frames' final areas.
            place_controls();
            fill();
            add_tips();
            // TRUE leaves it to Windows to set the first keyboard focus.
            return TRUE;
        }
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(w);
            const int id = GetDlgCtrlID(reinterpret_cast<HWND>(l));
            if (id == IDC_Colorbox0 || id == IDC_Colorbox1 || id == IDC_Colorbox2) {
                const std::int32_t c = id == IDC_Colorbox0 ? option_.BGColor
                                       : id == IDC_Colorbox1 ? option_.LblColor
                                                             : option_.LblBColor;
                return reinterpret_cast<INT_PTR>(brush_for(static_cast<COLORREF>(c) & 0xFFFFFF));
            }
            if (id == IDC_lbl_Show) {
                // Opaque: the caption's back colour behind the text, as on the saver's screen.
                SetTextColor(dc, static_cast<COLORREF>(option_.LblColor) & 0xFFFFFF);
                SetBkColor(dc, static_cast<COLORREF>(option_.LblBColor) & 0xFFFFFF);
                SetBkMode(dc, OPAQUE);
                return reinterpret_cast<INT_PTR>(brush_for(static_cast<COLORREF>(option_.LblBColor) & 0xFFFFFF));
            }
            return FALSE;
        }
        case WM_HSCROLL:
            // For a scroll bar control the LPARAM is its handle, so messages from elsewhere are
            // passed over.
            if (reinterpret_cast<HWND>(l) == GetDlgItem(hwnd_, IDC_HScroll1)) on_scroll(w);
            return TRUE;
        case WM_COMMAND:
            on_command(LOWORD(w), HIWORD(w));
            return TRUE;
        case WM_CLOSE:
            // No control box: the dialog closes by OK or CANCEL only.
            return TRUE;
        case WM_DESTROY:
            PostQuitMessage(0);
            return TRUE;
    }
    return FALSE;
}

}  // namespace

// Returns 1 when the dialog cannot be made, otherwise the message loop's result.
int run_settings(const SaverOption& option) {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof icc;
    icc.dwICC = ICC_WIN95_CLASSES;
    // Must come before the dialog: this registers the tooltip class that add_tips uses while the
    // dialog is being created.
    InitCommonControlsEx(&icc);
    FrmSet dialog(option);
    if (!dialog.set_frmSet()) return 1;
    ShowWindow(dialog.hwnd(), SW_SHOW);
    return run_message_loop(dialog.hwnd());
}

}  // namespace glimmerfen::win32
