// SPDX-License-Identifier: Apache-2.0
#include "BlackWhiteDlg.h"
#include "DialogSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

// Lets the user tune how a picture becomes black and white while a reduced copy shows the effect.
// Two sets of settings keep the choice provisional: the controls write to m_shown and redraw the
// preview from it, and OK copies it into m_settings, the set the caller reads. The constructor
// makes the reduced copy once, so each redraw starts from the same source. Whether a fit into the
// logo is offered decides both how that copy is made and whether the placement buttons exist.
CBlackWhiteDlg::CBlackWhiteDlg(CWnd* pParent, const QImage& picture, const pictureimport::ImportSettings& start,
                               QSize target)
    : CDialog(IDD, pParent), m_settings(start), m_picture(picture), m_target(target),
      m_bPictureBlackWhite(blackwhite::IsBlackAndWhite(picture)), m_shown(start)
{
    // Without a fit there are no placement buttons, so a placement passed in by the caller would
    // stay in force with no control to show or change it.
    if (!IsFitOffered())
        m_settings.placement = m_shown.placement = 0;
    m_preview = pictureimport::MakePreviewSource(m_picture, IsFitOffered() ? m_target : QSize(), kPreviewBox);
}

bool CBlackWhiteDlg::IsFitOffered() const
{
    // A target with a zero side counts as valid for QSize but is empty, so it is refused too. The
    // constructor already calls this, after m_target and m_picture are set.
    return m_target.isValid() && !m_target.isEmpty() && m_target != m_picture.size();
}

QImage CBlackWhiteDlg::PreviewImage() const
{
    return pictureimport::Preview(m_preview, m_shown);
}

QDialog* CBlackWhiteDlg::CreateQtDialog(QWidget* parent)
{
    // Starts again from m_settings, so that values left behind by an earlier, cancelled run do not
    // come back.
    m_shown = m_settings;
    auto* face = new dlgs::CDialogFace(*this, parent, 280, 250);
    auto* layout = new QVBoxLayout(face);

    auto* preview = new QLabel(face);
    dlgs::SetControlId(preview, IDC_PREVIEW);
    preview->setAlignment(Qt::AlignCenter);
    preview->setMinimumSize(kPreviewBox + QSize(8, 8));
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setStyleSheet(QStringLiteral("background: #808080;"));
    layout->addWidget(preview, 1);

    layout->addWidget(new QLabel(QStringLiteral("Select Threshold for Image Convertion:"), face));
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(new QLabel(QStringLiteral("White"), face));
    auto* slider = new QSlider(Qt::Horizontal, face);
    dlgs::SetControlId(slider, IDC_THRESHOLD);
    slider->setRange(0, 255);
    slider->setValue(m_shown.bw.threshold);
    thresholdRow->addWidget(slider, 1);
    thresholdRow->addWidget(new QLabel(QStringLiteral("Black"), face));
    auto* value = new QSpinBox(face);
    dlgs::SetControlId(value, IDC_THRESHOLD_VALUE);
    value->setRange(0, 255);
    value->setValue(m_shown.bw.threshold);
    thresholdRow->addWidget(value);
    layout->addLayout(thresholdRow);

    auto* dither = new QCheckBox(QStringLiteral("Dither (spread each dot's error to its neighbours)"), face);
    dlgs::SetControlId(dither, IDC_DITHER);
    dither->setChecked(m_shown.bw.dither);
    layout->addWidget(dither);
    auto* invert = new QCheckBox(QStringLiteral("Invert (black for white)"), face);
    dlgs::SetControlId(invert, IDC_INVERT);
    invert->setChecked(m_shown.bw.invert);
    layout->addWidget(invert);
    // Nothing for the threshold or the diffusion to change in a picture of black and white dots.
    for (QWidget* w : std::initializer_list<QWidget*>{slider, value, dither})
        w->setEnabled(!m_bPictureBlackWhite);

    // Stays null when no fit is offered; the connection further down depends on that.
    QButtonGroup* fit = nullptr;
    if (IsFitOffered())
    {
        auto* box = new QGroupBox(QStringLiteral("Fit the %1 x %2 picture into the %3 x %4 logo:")
                                      .arg(m_picture.width())
                                      .arg(m_picture.height())
                                      .arg(m_target.width())
                                      .arg(m_target.height()),
                                  face);
        auto* row = new QHBoxLayout(box);
        fit = new QButtonGroup(face);
        row->addWidget(dlgs::AddRadio(fit, box, IDC_KEEP_SIZE, QStringLiteral("Own Size"), 0));
        // The names and kPlacementIds must stay in the same order. A button's group id is its
        // position plus 1, as 0 is "Own Size", and that id is what m_shown.placement holds:
        // "Stretch" gives 3.
        const char* names[] = {"Center", "Left", "Stretch", "Tile", "Resize"};
        for (int i = 0; i < 5; ++i)
            row->addWidget(dlgs::AddRadio(fit, box, kPlacementIds[i], QString::fromLatin1(names[i]), i + 1));
        if (QAbstractButton* start = fit->button(m_shown.placement))
            start->setChecked(true);
        layout->addWidget(box);
    }

    const dlgs::OkCancelRow buttons = dlgs::AddOkCancelRow(face, layout);
    if (buttons.cancel)
        buttons.cancel->setText(m_strCancelText.ToQString());

    // Captures the label by value, because the connections below keep copies of this lambda that
    // run long after this function has returned.
    auto show = [this, preview] {
        const QImage image = PreviewImage();
        // Besides emptying the label, this return keeps a zero width or height out of the
        // divisions below.
        if (image.isNull())
        {
            preview->clear();
            return;
        }
        // A small picture is shown enlarged by a whole factor, its dots kept square and sharp.
        const int factor = std::max(1, std::min(kPreviewBox.width() / image.width(), kPreviewBox.height() / image.height()));
        // For an image of 100 x 50 the factor is min(360 / 100, 270 / 50) = min(3, 5) = 3, so it
        // is shown at 300 x 150. An image larger than the box would give 0, which is raised to 1.
        // The fast transformation repeats dots without blending them, so no greys appear.
        preview->setPixmap(QPixmap::fromImage(factor == 1 ? image
                                                          : image.scaled(image.size() * factor, Qt::IgnoreAspectRatio,
                                                                         Qt::FastTransformation)));
    };
    // Slider and number box set each other. The exchange ends by itself, because Qt emits
    // valueChanged only when a value really changes.
    QObject::connect(slider, &QSlider::valueChanged, face, [this, value, show](int v) {
        value->setValue(v);
        if (m_shown.bw.threshold != v)
        {
            m_shown.bw.threshold = v;
            show();
        }
    });
    // A typed number reaches m_shown only by way of the slider's handler. Both controls must keep
    // the same range, or the slider would clamp the number and send it back changed.
    QObject::connect(value, &QSpinBox::valueChanged, face, [slider](int v) { slider->setValue(v); });
    QObject::connect(dither, &QCheckBox::toggled, face, [this, show](bool on) {
        m_shown.bw.dither = on;
        show();
    });
    QObject::connect(invert, &QCheckBox::toggled, face, [this, show](bool on) {
        m_shown.bw.invert = on;
        show();
    });
    if (fit)
        QObject::connect(fit, &QButtonGroup::idToggled, face, [this, show](int id, bool on) {
            // The group reports the button that goes off as well as the one that goes on; only the
            // latter carries the new placement.
            if (!on)
                return;
            m_shown.placement = id;
            show();
        });
    // The starting values were set before the signals were connected, so the first preview has to
    // be drawn explicitly.
    show();

    // Cancel does not pass through here, so m_settings then keeps its starting values.
    face->onOk = [this] {
        m_settings = m_shown;
        return true;
    };
    return face;
}
