/*
 * Builds a QFont for one of three faces by giving Qt an ordered list of families, of which the
 * first installed one is used. It then sets the pixel size, boldness and a preference for
 * antialiasing.
 */
#include "shell/ui/theme/ui_fonts.h"

#include <QStringList>

namespace velmora::ui {

QFont uiFont(FontFace face, int pixelSize, bool bold)
{
    QFont font;
    switch (face) {
    case FontFace::YaHei:
        // Both the localised and the English family name are listed, so either spelling of an
        // installed face matches before the Linux CJK fonts are tried.
        font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"),
                          QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
        break;
    case FontFace::HeiTi:
        font.setFamilies({QStringLiteral("黑体"), QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"),
                          QStringLiteral("WenQuanYi Zen Hei")});
        break;
    case FontFace::Default:
        font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
        break;
    }
    // The size is set in pixels rather than points, so text sizes line up with the pixel widths
    // and heights the windows assign to columns and rows.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace velmora::ui
