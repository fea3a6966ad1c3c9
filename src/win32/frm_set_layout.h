#pragma once
// The settings dialog's layout in twips: left, top, width, height of each control, from the
// client area's top-left corner (a control in a frame: the frame's corner plus its own
// place in it). One table for the resource script (in dialog units) and for the code, which
// places every control at its exact pixel place once the dialog's font is known.
// Plain macros: the resource compiler reads this file too.

#define FRMSET_CLIENT_W 5190
#define FRMSET_CLIENT_H 5535

#define F1 0, 0     /* Frame1, size */
#define F4 1920, 0  /* Frame4, volume */
#define F5 0, 1800  /* Frame5, caption */
#define F2 0, 4200  /* Frame2, movie */
#define F3 0, 4920  /* Frame3, music */

#define INSIDE_(fx, fy, l, t, w, h) (fx) + (l), (fy) + (t), w, h
#define INSIDE(frame, l, t, w, h) INSIDE_(frame, l, t, w, h)

#define L_Frame1 F1, 1815, 1695
#define L_Frame4 F4, 3255, 975
#define L_Label1 1920, 1080, 615, 255
#define L_Colorbox0 2640, 1080, 255, 255
#define L_Command1 3120, 1080, 2055, 255
#define L_Command2 3120, 1440, 2055, 255
#define L_Frame5 F5, 5175, 2295
#define L_Frame2 F2, 5175, 615
#define L_Frame3 F3, 5175, 615

#define L_Opt0 INSIDE(F1, 120, 240, 795, 315)
#define L_Opt1 INSIDE(F1, 120, 600, 795, 315)
#define L_Opt2 INSIDE(F1, 120, 960, 795, 315)
#define L_Opt3 INSIDE(F1, 120, 1320, 1515, 315)

#define L_Label2 INSIDE(F4, 120, 240, 375, 255)
#define L_HScroll1 INSIDE(F4, 600, 240, 2055, 255)
#define L_Label3 INSIDE(F4, 2760, 240, 375, 255)
#define L_Check1 INSIDE(F4, 120, 600, 855, 255)

#define L_Option1_0 INSIDE(F5, 120, 240, 735, 255)
#define L_Option1_1 INSIDE(F5, 840, 240, 735, 255)
#define L_Option1_2 INSIDE(F5, 120, 480, 735, 255)
#define L_Option1_3 INSIDE(F5, 840, 480, 735, 255)
#define L_Label4 INSIDE(F5, 1680, 240, 615, 255)
#define L_Colorbox1 INSIDE(F5, 2280, 240, 255, 255)
#define L_Label6 INSIDE(F5, 1680, 480, 615, 255)
#define L_Colorbox2 INSIDE(F5, 2280, 480, 255, 255)
#define L_Label7 INSIDE(F5, 2640, 240, 570, 180)
#define L_Combo2 INSIDE(F5, 3240, 240, 1815, 300)
#define L_Label5 INSIDE(F5, 3240, 600, 975, 255)
#define L_Combo1 INSIDE(F5, 4200, 600, 855, 300)
#define L_Check2 INSIDE(F5, 120, 960, 735, 255)
#define L_Check3 INSIDE(F5, 960, 960, 735, 255)
#define L_Check5 INSIDE(F5, 2760, 960, 1095, 255)
#define L_Check6 INSIDE(F5, 3960, 960, 1095, 255)
#define L_Check4 INSIDE(F5, 120, 1200, 1215, 255)
#define L_boxLabel INSIDE(F5, 120, 1440, 4935, 270)
#define L_lbl_Show INSIDE(F5, 120, 1800, 60, 180)

#define L_boxMov INSIDE(F2, 120, 240, 4575, 270)
#define L_Command4 INSIDE(F2, 4800, 240, 255, 255)
#define L_boxBgm INSIDE(F3, 120, 240, 4575, 270)
#define L_Command3 INSIDE(F3, 4800, 240, 255, 255)

/* Twips to dialog units for the resource script, at the base units of an 8-point dialog
   font at 96 DPI (1.5 x 1.625 pixels a unit); the code corrects them to exact pixels. */
#define DLU_(l, t, w, h) ((l) * 2 / 45), ((t) * 8 / 195), ((w) * 2 / 45), ((h) * 8 / 195)
#define DLU(r) DLU_(r)
