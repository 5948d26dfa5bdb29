import { render } from 'preact';
import { App } from './app/App';
import { openStorage } from './state/storage';
import './styles/theme.css';
import './styles/frame.css';
import './styles/controls.css';
import './styles/deck.css';
import './styles/panels.css';

const root = document.getElementById('root');
// The stored settings are read before the first drawing.
if (root) void openStorage().then((storage) => render(<App storage={storage} />, root));
