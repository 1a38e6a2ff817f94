# The browser's benchmark page: squadrush-bench.js and its module beside the game's page in
# build-web/web/ (bench.html loads it).
set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
add_executable(squadrush-bench ${CMAKE_CURRENT_LIST_DIR}/BenchPage.cpp)
target_link_libraries(squadrush-bench PRIVATE sr_bench_crowd)
set_target_properties(squadrush-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web
                      LINK_DEPENDS "${web_content};${web_font}")
target_link_options(squadrush-bench PRIVATE
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_font}@/content/fonts/DejaVuSans.ttf"
  -sEXPORTED_RUNTIME_METHODS=FS -sEXIT_RUNTIME=0)
add_dependencies(squadrush-bench web_page)
