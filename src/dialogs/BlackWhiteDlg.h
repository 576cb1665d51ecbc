// SPDX-License-Identifier: Apache-2.0
#pragma once
// The black-and-white dialog (resource 200, "Select Threshold for Image Convertion:" with its
// slider from "White" to "Black"): how a picture brought into a logo becomes black and white,
// with a live preview. Threshold, error diffusion on or off, inverted or not, and, where the
// picture's size differs from the logo's, how it is fitted into the logo (as Connect fits a logo:
// Center, Left, Stretch, Tile, Resize; or kept at its own size).
//
// The caller passes the settings that give what its road gave before the dialog existed, so that
// OK on the starting values changes nothing of that result. The preview converts a copy scaled
// down to the preview's size, made once; the caller converts the whole picture on OK.

#include "editor/PictureImport.h"
#include "framework/Dialog.h"

class CBlackWhiteDlg : public CDialog {
public:
    static constexpr UINT IDD = 200;
    static constexpr UINT IDC_PREVIEW = 1040;
    static constexpr UINT IDC_THRESHOLD = 1041; // the slider
    static constexpr UINT IDC_THRESHOLD_VALUE = 1042;
    static constexpr UINT IDC_DITHER = 1043;
    static constexpr UINT IDC_INVERT = 1044;
    static constexpr UINT IDC_KEEP_SIZE = 1045;
    // The placements' buttons carry the ids of the Image Position dialog's.
    static constexpr UINT kPlacementIds[5] = {1025, 1026, 1027, 1028, 1030};
    static constexpr QSize kPreviewBox{360, 270};

    // target: the logo's size the picture may be fitted into (invalid: none).
    CBlackWhiteDlg(CWnd* pParent, const QImage& picture, const pictureimport::ImportSettings& start,
                   QSize target = QSize());

    CString GetTitle() const override { return CString("To Black White"); }
    QDialog* CreateQtDialog(QWidget* parent) override;

    // The fit is offered when there is a target and the picture's size differs from it.
    bool IsFitOffered() const;
    // A black-and-white picture has nothing for the threshold and the diffusion to change.
    bool IsBlackAndWhitePicture() const { return m_bPictureBlackWhite; }
    // The preview of the settings chosen so far (m_settings until the widget changes them).
    QImage PreviewImage() const;
    const pictureimport::PreviewSource& GetPreviewSource() const { return m_preview; }

    // In: the starting values. Out, on OK: the chosen ones.
    pictureimport::ImportSettings m_settings;
    // The Cancel button's text: what Cancel leaves ("Cancel", or "Keep Colours" for an opened picture).
    CString m_strCancelText = CString("Cancel");

private:
    QImage m_picture;
    QSize m_target;
    bool m_bPictureBlackWhite = false;
    pictureimport::PreviewSource m_preview;
    pictureimport::ImportSettings m_shown; // what the widget shows while it is open
};
