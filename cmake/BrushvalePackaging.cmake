# The Debian package, made by CPack from what `cmake --install` lays out:
#   cpack -G DEB   (packaging/build_deb.sh builds it with Debian's flags and
#                   checks it with lintian)
# The run-time dependencies come from the programs' libraries through
# dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME brushvale)
set(CPACK_PACKAGE_VENDOR "The Brushvale developers")
set(CPACK_PACKAGE_CONTACT "The Brushvale developers <developers@brushvale.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.brushvale.org/")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a photograph into a drawing or a painting")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brushvale)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: the windows and the text overlay draw with whatever
# fonts fontconfig finds, and without one no text is drawn at all, so one
# outline font is needed (DejaVu, the one Debian installs first).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core | fonts-liberation2 | fonts-freefont-ttf")
# Chinese, Japanese and Korean texts need a CJK font; Qt's own dialogs (files,
# colours, printing) are translated by Qt's translations; web pages (help,
# donations, updates) open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-wqy-microhei | fonts-noto-cjk, xdg-utils")
# The extended description; CPack lays it out as the control file wants it.
set(CPACK_PACKAGE_DESCRIPTION
    "Brushvale turns a photograph into a drawing or a painting in one of
thirty-one styles: pencil and pen-and-ink sketches, watercolour, oil and
brushstroke paintings, pixelation, coloured dots, mosaics, halftoning,
cartoon, abstract and vintage styles. Up to five parameters per style are
set while a preview shows their effect; finishing steps add softened edges,
a paper texture, a frame and a line of text.

The package holds the desktop program, brushvale, and the command-line
program, brushvale-cli, which renders the same styles from a shell.")

include(CPack)
