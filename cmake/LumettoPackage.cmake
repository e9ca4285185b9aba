# The Debian package: what `cmake --install` puts under the prefix (/usr).
# `cpack` in the build tree (scripts/package.sh) writes lumetto_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumetto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Webcam effects: backgrounds, skins and decorations for any video application")
set(CPACK_PACKAGE_DESCRIPTION
    "Lumetto adds a virtual camera that any video application can open. It tells the moving \
person apart from the still scene, replaces the scene with a picture or an animated movie, \
and mixes skins and decorations on top. GStreamer applications open it directly; browsers \
and conferencing clients see it through a v4l2loopback device (lumetto-setup loopback).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lumetto developers")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The libraries the programs link come from dpkg-shlibdeps; the GStreamer
# elements the capture graph makes by name (decoders, converters, the
# loopback sink) are plugins no program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${LUMETTO_INSTALL_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "v4l2loopback-dkms")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
