// Resource and control identifiers of the kq73 dialog, shared by kq73.rc and the window code.
#pragma once

#define IDI_KQ73 100

// OK and Cancel carry the dialog manager's own ids, so that Enter and Escape press them.
#define IDC_BUTTON1 1 /* IDOK */
#define IDC_BUTTON2 2 /* IDCANCEL */

// The fourteen curve kinds, in dispatch order: IDC_RADIO1 + kind.
#define IDC_RADIO1 1001
#define IDC_RADIO14 1014

#define IDC_EDIT1 1101
#define IDC_EDIT2 1102
// The tolerance (mm), beside the divisions.
#define IDC_EDIT_TOL 1103
// The picked point's coordinates.
#define IDC_EDIT_X 1104
#define IDC_EDIT_Y 1105

#define IDC_SG1 1201
#define IDC_SG2 1202

#define IDC_LABEL1 1301
#define IDC_LABEL2 1302
#define IDC_LABEL3 1303
#define IDC_LABEL4 1304
#define IDC_LABELM 1305
#define IDC_LABEL_X 1306
#define IDC_LABEL_Y 1307

#define IDC_CHECK_PREVIEW 1401
#define IDC_CHECK_CURVE 1402
#define IDC_CHECK_TOL 1403
#define IDC_CHECK_ARCS 1404
#define IDC_CHECK_CLOSED 1405
// Keeps a selection's lines and arcs beside the new curves.
#define IDC_CHECK_KEEP 1406

#define IDC_PREVIEW 1501
// The pane's own button "全体" (fit everything), a child of the pane.
#define IDC_PREVIEW_FIT 1502

// The preview pane's context menu.
#define IDM_ADD_POINT 1601
#define IDM_DELETE_POINT 1602
#define IDM_UNDO 1603
#define IDM_REDO 1604
#define IDM_FIT 1605
