import { render } from 'preact';
import { App } from './app/App';
import './styles/theme.css';
import './styles/frame.css';
import './styles/controls.css';
import './styles/deck.css';
import './styles/panels.css';

const root = document.getElementById('root');
if (root) render(<App />, root);
