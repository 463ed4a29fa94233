# The entry screen of sales and purchases with its line entry and cash drawer.
target_sources(tradingscreens PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tfill.h ${CMAKE_CURRENT_LIST_DIR}/tfill.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tfilltexts.h
    ${CMAKE_CURRENT_LIST_DIR}/tfillmodels.h
    ${CMAKE_CURRENT_LIST_DIR}/tfilldrawer.h ${CMAKE_CURRENT_LIST_DIR}/tfilldrawer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lineentry.h ${CMAKE_CURRENT_LIST_DIR}/lineentry.cpp
)
