# The banded report engine and its preview (included by the platform library).
target_sources(platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/reporttypes.h
    ${CMAKE_CURRENT_LIST_DIR}/reportdefinition.h
    ${CMAKE_CURRENT_LIST_DIR}/reportdefinition.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportlayouter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/laidoutreport.h
    ${CMAKE_CURRENT_LIST_DIR}/laidoutreport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportpainter.h
    ${CMAKE_CURRENT_LIST_DIR}/reportpainter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportpreview.h
    ${CMAKE_CURRENT_LIST_DIR}/reportpreview.cpp
)
