# Debian packages through CPack (scripts/package.sh): "brantell" from the component "app",
# "brantell-demo" from the component "demo".
set(CPACK_GENERATOR DEB)
# Packaging (and `ninja install`) takes what is built instead of building the tests and
# benchmarks first; scripts/package.sh builds the packaged targets.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME brantell)
set(CPACK_PACKAGE_VENDOR "The Brantell developers")
set(CPACK_PACKAGE_CONTACT "The Brantell developers <packages@brantell.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://brantell.org/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brantell)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL app demo)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)

set(CPACK_DEBIAN_APP_PACKAGE_NAME brantell)
# Opened at run time, so the shared-library scan cannot see them: libmpv (playback), libsecret
# (the credential store's Secret Service client), the X11 and Wayland platform plugins, Lato.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS
  "libmpv2, libsecret-1-0, qt6-qpa-plugins, fonts-lato, qt6-image-formats-plugins")
# The Secret Service itself, Avahi for finding Cast receivers, the Wayland platform plugin.
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "gnome-keyring | kwalletmanager, avahi-daemon, qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_APP_PACKAGE_SUGGESTS "brantell-demo")
# The first line is the synopsis.
set(CPACK_DEBIAN_APP_DESCRIPTION "client for a recipe-video service
Browse a recipe-video service's channels as rows of recipe teasers, play
recipe videos with a playlist, search, keep favorites, cast to a Cast
receiver on the local network and control playback with the media keys.")

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME brantell-demo)
set(CPACK_DEBIAN_DEMO_PACKAGE_DEPENDS "brantell (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEMO_DESCRIPTION "demo service and Cast receiver emulator for Brantell
A local stand-in of the recipe-video service, started by brantell --demo,
with a small catalogue, pictures and clips, and a Cast receiver emulator,
for trying Brantell without a service.")

# Every Debian package carries its copyright and a compressed changelog (named as for a
# package made here, without a Debian revision).
set(changelog ${PROJECT_BINARY_DIR}/debian-docs/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/debian-docs
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/resources/package/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/package/changelog)
add_custom_target(brantell_changelog ALL DEPENDS ${changelog})
foreach(component IN ITEMS app demo)
  set(doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/brantell)
  if(component STREQUAL "demo")
    set(doc_dir ${doc_dir}-demo)
  endif()
  install(FILES resources/package/copyright ${changelog} DESTINATION ${doc_dir} COMPONENT ${component})
endforeach()

include(CPack)
