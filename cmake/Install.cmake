# What `cmake --install` puts where, in two components: "app" (the application, its launcher
# entry, icons and AppStream data) and "demo" (the demo service with its catalogue and media,
# and the cast receiver emulator, for trying the application without a service).
set(app_id org.brantell.Brantell)
set(data_dir ${CMAKE_INSTALL_DATADIR}/brantell)

install(TARGETS brantell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
install(FILES resources/ConfigurationFile.plist DESTINATION ${data_dir} COMPONENT app)
install(DIRECTORY resources/images DESTINATION ${data_dir} COMPONENT app)
# Fonts that no Debian package ships (scripts/fetch-assets.sh puts them there).
install(DIRECTORY .assets/fonts/ DESTINATION ${data_dir}/fonts COMPONENT app
  FILES_MATCHING PATTERN "*.ttf")

install(FILES resources/desktop/${app_id}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
install(FILES resources/desktop/${app_id}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT app)
install(FILES resources/images/AppIcon.svg RENAME ${app_id}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT app)

# Bitmap sizes of the icon, drawn from the SVG at build time.
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_dir ${PROJECT_BINARY_DIR}/icons)
set(icon_pngs "")
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_pngs ${icon_dir}/${size}x${size}.png)
  install(FILES ${icon_dir}/${size}x${size}.png RENAME ${app_id}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT app)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:render-icon> ${PROJECT_SOURCE_DIR}/resources/images/AppIcon.svg ${icon_dir} ${icon_sizes}
  DEPENDS render-icon ${PROJECT_SOURCE_DIR}/resources/images/AppIcon.svg
  COMMENT "Drawing the application icon's bitmap sizes")
add_custom_target(brantell_icons ALL DEPENDS ${icon_pngs})

install(TARGETS demo-service cast-receiver
  RUNTIME DESTINATION ${BRANTELL_INSTALL_LIBEXEC_DIR} COMPONENT demo)
install(DIRECTORY tools/demo-service/catalog/ DESTINATION ${data_dir}/demo/catalog COMPONENT demo)
install(DIRECTORY .assets/media/ DESTINATION ${data_dir}/demo/media COMPONENT demo)
