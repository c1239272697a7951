# Where `cmake --install` puts things (the GNU standard directories under any
# prefix), and where an installed program looks for its data.
include(GNUInstallDirs)

# The program's data folder, relative to the prefix, and the folder of its
# pictures and language tables inside it.
set(BRUSHVALE_INSTALL_DATA_DIR "${CMAKE_INSTALL_DATADIR}/brushvale")
set(BRUSHVALE_INSTALL_ASSET_DIR "${BRUSHVALE_INSTALL_DATA_DIR}/assets")

# The programs find their assets from their own folder, so the path compiled
# in is relative to the folder of the programs: a prefix moved elsewhere, or
# installed with DESTDIR, keeps working.
file(RELATIVE_PATH BRUSHVALE_ASSET_DIR_FROM_BINDIR
     "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/brushvale/assets")
