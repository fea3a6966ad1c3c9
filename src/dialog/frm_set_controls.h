#pragma once
// The controls of the settings dialog, by their names, and the one place that lays them out.
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace glimmerfen {

class ColourBox;
class DropDownList;

// Owned by the dialog through the toolkit's parent links; these are views of them.
struct FrmSetControls {
    QGroupBox* Frame1 = nullptr;             // size
    QGroupBox* Frame2 = nullptr;             // movie file
    QGroupBox* Frame3 = nullptr;             // music file
    QGroupBox* Frame4 = nullptr;             // volume
    QGroupBox* Frame5 = nullptr;             // caption
    std::array<QRadioButton*, 4> Opt{};      // play size, index = PlaySize
    std::array<QRadioButton*, 4> Option1{};  // caption corner, index = LblPos
    std::array<ColourBox*, 3> Colorbox{};    // BGColor, LblColor, LblBColor
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* lbl_Show = nullptr;       // the caption sample
    QPushButton* Command1 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // CANCEL
    QPushButton* Command3 = nullptr;  // browse for the music
    QPushButton* Command4 = nullptr;  // browse for the movie
    QScrollBar* HScroll1 = nullptr;   // MovVol
    QCheckBox* Check1 = nullptr;      // Muteflg
    QCheckBox* Check2 = nullptr;      // Dateflg
    QCheckBox* Check3 = nullptr;      // Timeflg
    QCheckBox* Check4 = nullptr;      // Strflg
    QCheckBox* Check5 = nullptr;      // LblFontItalic
    QCheckBox* Check6 = nullptr;      // LblFontBold
    DropDownList* Combo1 = nullptr;   // font sizes
    DropDownList* Combo2 = nullptr;   // font names
    QLineEdit* boxLabel = nullptr;
    QLineEdit* boxMov = nullptr;
    QLineEdit* boxBgm = nullptr;
};

// Client-area size of the dialog, in twips.
inline constexpr int kFrmSetWidthTwips = 5190;
inline constexpr int kFrmSetHeightTwips = 5535;

// Makes every control on `form` at its place (twips converted with the screen's twips per
// pixel), with its caption, tooltip and initial state, and sets the keyboard tab order.
// Each control's object name is its name ("Opt(2)" for a member of an array).
FrmSetControls build_frm_set_controls(QWidget* form);

}  // namespace glimmerfen
