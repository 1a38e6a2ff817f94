# The web build of squadrush: the browser's frame loop joins the app library, and the module,
# its packaged content and the page go into build-web/web/, ready for any static server.
target_sources(sr_app PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BrowserLoop.cpp)
set(web_out ${CMAKE_BINARY_DIR}/web)
set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_target_properties(squadrush PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_out}
                      LINK_DEPENDS "${web_content};${web_font}")
# The content and the font it draws text with, in the module's /content folder; the saved
# preferences in IndexedDB (IDBFS), mounted by the page at /save.
target_link_options(squadrush PRIVATE
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_font}@/content/fonts/DejaVuSans.ttf"
  -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS -sEXIT_RUNTIME=0)

file(GLOB web_page CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html
     ${PROJECT_SOURCE_DIR}/web/*.js ${PROJECT_SOURCE_DIR}/web/*.css
     ${PROJECT_SOURCE_DIR}/web/*.webmanifest ${PROJECT_SOURCE_DIR}/web/*.png
     ${PROJECT_SOURCE_DIR}/web/*.svg)
list(FILTER web_page EXCLUDE REGEX "/(serve\\.js|package\\.json|package-lock\\.json)$")
set(web_copies)
foreach(file ${web_page})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${web_out}/${name} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${web_out}/${name}
                     DEPENDS ${file} VERBATIM)
  list(APPEND web_copies ${web_out}/${name})
endforeach()
add_custom_target(web_page ALL DEPENDS ${web_copies})
add_dependencies(squadrush web_page)
