/*
 * Gives the dialog template, its controls and the program's icon and bitmap numbers that the
 * resource compiler and the C++ code both see, so a value changed here changes on both sides at
 * the next build.
 */
#pragma once
// Identifiers shared by the resource script and the code.
#define IDI_GLIMMERFEN 1
#define IDB_PREVIEW 101
#define IDD_FRMSET 200

// The settings dialog's controls.
#define IDC_Frame1 1100
// The four IDC_Opt values run without a gap, 1101 to 1104, as IDC_Option1_0 to IDC_Option1_3 do; a
// call that takes a first and a last identifier covers a group while that holds.
#define IDC_Opt0 1101
#define IDC_Opt1 1102
#define IDC_Opt2 1103
#define IDC_Opt3 1104
#define IDC_Frame4 1110
#define IDC_Label2 1111
#define IDC_HScroll1 1112
#define IDC_Label3 1113
#define IDC_Check1 1114
#define IDC_Label1 1120
#define IDC_Colorbox0 1121
#define IDC_Command1 1122
#define IDC_Command2 1123
#define IDC_Frame5 1130
#define IDC_Option1_0 1131
#define IDC_Option1_1 1132
#define IDC_Option1_2 1133
#define IDC_Option1_3 1134
#define IDC_Label4 1135
#define IDC_Colorbox1 1136
#define IDC_Label6 1137
#define IDC_Colorbox2 1138
#define IDC_Label7 1139
#define IDC_Combo2 1140
#define IDC_Label5 1141
#define IDC_Combo1 1142
#define IDC_Check2 1143
#define IDC_Check3 1144
#define IDC_Check5 1145
#define IDC_Check6 1146
#define IDC_Check4 1147
#define IDC_boxLabel 1148
#define IDC_lbl_Show 1149
#define IDC_Frame2 1150
#define IDC_boxMov 1151
#define IDC_Command4 1152
#define IDC_Frame3 1160
#define IDC_boxBgm 1161
#define IDC_Command3 1162
