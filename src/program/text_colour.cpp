// SPDX-FileCopyrightText: 2026 The Kalmview developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/text_colour.h"

#include <QWidget>

#include "program/contrast.h"

namespace kalm::gui {

namespace {

// Chooses a text colour by measuring contrast against its background and, where the designed
// colour falls short, mixing it with a colour of the palette. SetTextColour takes the background
// from the widget's own palette and hands both to ReadableColour, which does its measuring through
// Contrast.
Rgb ToRgb(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return {static_cast<uint8_t>(rgb.red()), static_cast<uint8_t>(rgb.green()),
            static_cast<uint8_t>(rgb.blue())};
}

}  // namespace

double Contrast(const QColor& first, const QColor& second) {
    return ContrastRatio(ToRgb(first), ToRgb(second));
}

QColor ReadableColour(const QColor& designed, const QColor& background, const QPalette& palette) {
    if (Contrast(designed, background) >= ReadableContrast) return designed;
    QColor best = designed;
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::Window, QPalette::Base}) {
        // The background roles are candidates too, since on an unusual background one of them may
        // stand out more than the text roles.
        const QColor candidate = palette.color(role);
        if (Contrast(candidate, background) > Contrast(best, background)) best = candidate;
    }
    // As near the designed colour as reads: moved towards the best of the palette's in steps.
    for (const float share : {0.25f, 0.5f, 0.75f}) {
        // The shares rise, so the first blend that reads is the nearest of the three to the
        // designed colour. From black towards white, 0.25 gives a dark grey.
        const QColor blend =
            QColor::fromRgbF((1 - share) * designed.redF() + share * best.redF(),
                             (1 - share) * designed.greenF() + share * best.greenF(),
                             (1 - share) * designed.blueF() + share * best.blueF());
        if (Contrast(blend, background) >= ReadableContrast) return blend;
    }
    // May still be below ReadableContrast when no candidate reaches it.
    return best;
}

void SetTextColour(QWidget& widget, const QColor& designed) {
    QPalette colours = widget.palette();
    const QColor background = colours.color(QPalette::Window);
    colours.setColor(QPalette::WindowText, ReadableColour(designed, background, colours));
    widget.setPalette(colours);
}

}  // namespace kalm::gui
